// The built kvl's contest report opened from disk in Debian's chromium with the network
// blocked: QSOs typed under tmux, F7 answered, and the report shows the score kvl shows, the
// 58 counties with the worked ones filled and its log check, with no console error and no
// request for anything but the file itself; a copy of it that reaches elsewhere is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/browser_check.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

std::string Described(const BrowserFacts& facts) {
  std::string text;
  for (const auto& [name, value] : facts) text += name + ' ' + value.substr(0, 200) + '\n';
  return text;
}

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

// Esc, with the pause that keeps the next key from being read as Alt with a key.
void Escape(TmuxSession& session) {
  session.sendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// "1,215" as the score box groups it, as the report writes it: "1215".
std::string Digits(const std::string& cell) {
  std::string digits;
  std::copy_if(cell.begin(), cell.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
  return digits;
}

std::vector<std::string> Sorted(const std::string& words) {
  std::istringstream in(words);
  std::vector<std::string> sorted;
  for (std::string word; in >> word;) sorted.push_back(word);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Markup a report must never hold: the network, and a file beside it that a USB stick may lack.
constexpr const char* Reaching =
    "<img src=\"http://198.51.100.7/logo.png\">"
    "<link rel=\"stylesheet\" href=\"https://198.51.100.7/report.css\">"
    "<img src=\"N7XX.PNG\">";

class ContestReportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    binary_ = BuiltKvl();
    if (!binary_) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    if (const std::optional<std::string> why = BrowserCheck::Unavailable()) GTEST_SKIP() << *why;
  }

  fs::path Screenshot(const std::string& name) const { return fs::path(*binary_).parent_path() / "screenshots" / name; }

  // Three QSOs into three counties from Nevada, two of the calls one letter apart, then F7;
  // the score box's score as kvl showed it.
  std::string LogAndPrint() {
    WriteStation(dir_.path(), Station("N7XX", "NV"));
    TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(*binary_), dir_.path());
    EXPECT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"F1"});
    TypeFields(session, {"c", "20", "w6abc", "12", "lax", "k6abc", "5", "scla", "n6xyz", "7", "sf"});
    EXPECT_TRUE(RowShows(session, 17, "N6XYZ")) << session.capture();
    Escape(session);
    EXPECT_TRUE(MainMenuShown(session)) << session.capture();
    const std::string score = ScoreBoxCells(session).back();

    session.sendKeys({"F7"});
    EXPECT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
    TypeFields(session, {"y"});
    EXPECT_TRUE(session.waitFor("Finished generating your Contest Log Entry.")) << session.capture();
    session.sendKeys({"Enter"});
    EXPECT_TRUE(MainMenuShown(session)) << session.capture();
    Escape(session);
    EXPECT_TRUE(session.waitForEnd()) << session.capture();
    return Digits(score);
  }

  TempDir dir_;
  std::optional<std::string> binary_;
};

TEST_F(ContestReportEndToEnd, OpensFromDiskOfflineShowingTheMapScoreAndLogCheckAndCatchesACopyThatReachesOut) {
  const std::string score = LogAndPrint();
  ASSERT_FALSE(HasFailure());
  const fs::path report = dir_ / "N7XX.HTML";
  ASSERT_TRUE(fs::exists(report));

  const BrowserFacts facts = CheckReportFile(report, Screenshot("report.png"));
  {
    SCOPED_TRACE("the browser saw:\n" + Described(facts));
    EXPECT_EQ(FactsNamed(facts, "driverStatus"), std::vector<std::string>{"0"});
    EXPECT_EQ(FactsNamed(facts, "contentType"), std::vector<std::string>{"text/html"});
    EXPECT_EQ(FactsNamed(facts, "consoleError"), std::vector<std::string>{});
    EXPECT_EQ(FactsNamed(facts, "leavingRequest"), std::vector<std::string>{});
    EXPECT_EQ(FactsNamed(facts, "scripts"), std::vector<std::string>{"0"});
    EXPECT_EQ(FactsNamed(facts, "counties"), std::vector<std::string>{"58"});
    const std::vector<std::string> worked = FactsNamed(facts, "worked");
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_EQ(Sorted(worked.front()), (std::vector<std::string>{"LAX", "SCLA", "SF"}));
    EXPECT_EQ(FactsNamed(facts, "unfilledWorked"), std::vector<std::string>{"0"});
    ASSERT_FALSE(score.empty());
    EXPECT_EQ(FactsNamed(facts, "claimedScore"), std::vector<std::string>{score}) << "the score kvl showed";
    EXPECT_NE(FactsNamed(facts, "rateBars"), std::vector<std::string>{"0"});
    EXPECT_EQ(FactsNamed(facts, "logCheck"), std::vector<std::string>{"present"});
    const std::vector<std::string> findings = FactsNamed(facts, "finding");
    EXPECT_NE(std::find_if(findings.begin(), findings.end(),
                           [](const std::string& finding) {
                             return finding.starts_with("0001 | ") &&
                                    finding.find("W6ABC is one edit from K6ABC") != std::string::npos;
                           }),
              findings.end());
    EXPECT_TRUE(fs::exists(Screenshot("report.png")));
  }

  // The same report with markup that reaches the network and a file beside it.
  TempDir planted;
  std::string bytes = ReadFileBytes(report);
  const std::size_t end = bytes.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  WriteFileBytes(planted / "N7XX.HTML", bytes.insert(end, Reaching));
  const BrowserFacts caught = CheckReportFile(planted / "N7XX.HTML", planted / "shot.png");
  SCOPED_TRACE("the browser saw:\n" + Described(caught));
  std::vector<std::string> leaving = FactsNamed(caught, "leavingRequest");
  std::sort(leaving.begin(), leaving.end());
  ASSERT_EQ(leaving.size(), 3u);
  EXPECT_TRUE(leaving[0].starts_with("file://") && leaving[0].ends_with("/N7XX.PNG")) << leaving[0];
  EXPECT_EQ(leaving[1], "http://198.51.100.7/logo.png");
  EXPECT_EQ(leaving[2], "https://198.51.100.7/report.css");
  EXPECT_FALSE(FactsNamed(caught, "consoleError").empty()) << "each refused load is an error a reader's console shows";
  EXPECT_EQ(FactsNamed(caught, "counties"), std::vector<std::string>{"58"}) << "the report itself still shows";
}

}  // namespace
}  // namespace kvl::test
