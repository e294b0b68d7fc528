// The browser's user must read the script and write its own files, so they live in a
// directory open to it; the screenshot is copied under the build folder afterwards.
#include "e2e/browser_check.h"

#include <unistd.h>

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
  fs::permissions(dir_.path(), fs::perms::all);
  const std::string command = "cd " + ShellQuoted(dir_.path().string()) + " && " + AsUnprivileged() +
                              "env HOME=" + ShellQuoted(dir_.path().string()) +
                              " KVL_BROWSER_PROFILE=" + ShellQuoted((dir_ / "profile").string()) + " node " +
                              ShellQuoted((CheckDir / "check_page.mjs").string()) + ' ' + ShellQuoted(url) +
                              " shot.png result ready";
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
  BrowserFacts facts;
  std::ifstream result(dir_ / "result");
  for (std::string line; std::getline(result, line);) {
    const std::size_t space = line.find(' ');
    facts.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  fs::create_directories(screenshot_.parent_path());
  std::error_code ignored;
  fs::copy_file(dir_ / "shot.png", screenshot_, fs::copy_options::overwrite_existing, ignored);
  return facts;
}

}  // namespace kvl::test
