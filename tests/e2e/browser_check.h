// Debian's chromium, headless, driven by puppeteer-core as an unprivileged user when the test
// runs as root: over a page of the running kvl (browser/check_page.mjs), where the test tells
// it each QSO it typed and reads back what the viewer saw, and over a report file opened from
// disk with the network blocked (browser/check_report.mjs).
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::test {

// What the viewer saw, each fact by its name as check_page.mjs writes it; a name may repeat.
using BrowserFacts = std::multimap<std::string, std::string>;

std::vector<std::string> FactsNamed(const BrowserFacts& facts, const std::string& name);

class BrowserCheck {
 public:
  // Why no browser can be driven here (no chromium, node or puppeteer-core), or nothing.
  static std::optional<std::string> Unavailable();

  // Opens `url` and waits until the page and its event stream are up; the screenshot goes
  // to `screenshot` at the end.
  BrowserCheck(const std::string& url, std::filesystem::path screenshot);
  ~BrowserCheck();
  BrowserCheck(const BrowserCheck&) = delete;
  BrowserCheck& operator=(const BrowserCheck&) = delete;

  bool ready(std::chrono::milliseconds timeout = std::chrono::seconds(90)) const;
  // Just typed: the check times how long the county `code` takes to fill from now.
  void typed(const std::string& code);
  // Closes the browser and gives what it saw.
  BrowserFacts finish();

 private:
  TempDir dir_;  // the browser's profile, its result and its screenshot, open to its user
  std::filesystem::path screenshot_;
  std::FILE* input_ = nullptr;
};

// Opens a copy of `report` as a file:// address, offline, every other request aborted, and
// gives what the reader saw (check_report.mjs names the facts, and driverStatus is how the
// driver ended); the screenshot goes to `screenshot`.
BrowserFacts CheckReportFile(const std::filesystem::path& report, const std::filesystem::path& screenshot);

}  // namespace kvl::test
