// The browser's user must read the script, the report it opens and write its own files, so
// they live in a directory open to it; the screenshot is copied under the build folder
// afterwards.
#include "e2e/browser_check.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "e2e/tmux_session.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const fs::path CheckDir = fs::path(__FILE__).parent_path() / "browser";
constexpr const char* Chromium = "/usr/bin/chromium";

// Chromium's own sandbox holds for an ordinary user; as root it would need --no-sandbox, so
// root hands the browser to nobody.
std::string AsUnprivileged() { return geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : ""; }

// The shell line that runs `script` of the browser directory in `dir`, as the browser's user,
// with its home and profile there; `arguments` are quoted already.
std::string BrowserLine(const fs::path& dir, const std::string& script, const std::string& arguments) {
  fs::permissions(dir, fs::perms::all);
  return "cd " + ShellQuoted(dir.string()) + " && " + AsUnprivileged() + "env HOME=" + ShellQuoted(dir.string()) +
         " KVL_BROWSER_PROFILE=" + ShellQuoted((dir / "profile").string()) + " node " +
         ShellQuoted((CheckDir / script).string()) + ' ' + arguments;
}

BrowserFacts ReadFacts(const fs::path& file) {
  BrowserFacts facts;
  std::ifstream result(file);
  for (std::string line; std::getline(result, line);) {
    const std::size_t space = line.find(' ');
    facts.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  return facts;
}

// A missing shot leaves none behind; the facts tell why.
void KeepScreenshot(const fs::path& shot, const fs::path& screenshot) {
  fs::create_directories(screenshot.parent_path());
  std::error_code ignored;
  fs::copy_file(shot, screenshot, fs::copy_options::overwrite_existing, ignored);
}

}  // namespace

std::vector<std::string> FactsNamed(const BrowserFacts& facts, const std::string& name) {
  std::vector<std::string> values;
  const auto [first, last] = facts.equal_range(name);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

std::optional<std::string> BrowserCheck::Unavailable() {
  if (!fs::exists(Chromium)) return "chromium is not installed";
  if (std::system("command -v node >/dev/null 2>&1") != 0) return "node is not installed";
  if (!fs::exists(CheckDir / "node_modules/puppeteer-core/package.json"))
    return "puppeteer-core is missing: scripts/install-browser-check installs it";
  return std::nullopt;
}

BrowserCheck::BrowserCheck(const std::string& url, fs::path screenshot) : screenshot_(std::move(screenshot)) {
  const std::string command = BrowserLine(dir_.path(), "check_page.mjs", ShellQuoted(url) + " shot.png result ready");
  input_ = popen(command.c_str(), "w");
}

BrowserCheck::~BrowserCheck() {
  if (input_ != nullptr) pclose(input_);
}

bool BrowserCheck::ready(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!fs::exists(dir_ / "ready")) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void BrowserCheck::typed(const std::string& code) {
  std::fputs(("typed " + code + '\n').c_str(), input_);
  std::fflush(input_);
}

BrowserFacts BrowserCheck::finish() {
  std::fputs("done\n", input_);
  pclose(std::exchange(input_, nullptr));
  KeepScreenshot(dir_ / "shot.png", screenshot_);
  return ReadFacts(dir_ / "result");
}

BrowserFacts CheckReportFile(const fs::path& report, const fs::path& screenshot) {
  TempDir dir;
  // A copy where the browser's user can read it, under the report's own name.
  const fs::path copy = dir / report.filename().string();
  fs::copy_file(report, copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string command =
      BrowserLine(dir.path(), "check_report.mjs", ShellQuoted(copy.string()) + " shot.png result");
  const int status = std::system(command.c_str());
  KeepScreenshot(dir / "shot.png", screenshot);
  BrowserFacts facts = ReadFacts(dir / "result");
  facts.emplace("driverStatus", std::to_string(status));
  return facts;
}

}  // namespace kvl::test
