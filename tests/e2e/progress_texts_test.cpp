// The texts of the long steps reach the terminal while the step runs, not only the screen that
// follows it: the byte stream kvl writes to a pseudo-terminal, over a 9,999-QSO log.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "e2e/fault_support.h"
#include "support/pty_session.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
const std::string XtermF7 = "\x1b[18~";

// A station and its full log without KVL.DAT, so that the start rebuilds the totals.
void WriteFullLogWithoutTotals(const std::filesystem::path& dir) {
  WriteStation(dir, Station("N7XX", "NV"));
  LogStore store;
  ASSERT_TRUE(store.create(dir / "KVL.MDB").ok());
  ASSERT_TRUE(FillSampleLog(store, LogSize, 1).ok());
}

// The rebuild counter's values of a hundred or more found in `stream`.
std::vector<int> HundredsShown(const std::string& stream) {
  std::vector<int> shown;
  for (int count = 100; count < LogSize; count += 100) {
    if (stream.find(std::to_string(count)) != std::string::npos) shown.push_back(count);
  }
  return shown;
}

class ProgressTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = BuiltKvl();
    if (!binary_) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    WriteFullLogWithoutTotals(dir_.path());
  }

  // The bytes between the start and the main menu.
  std::string startUp(PtySession& kvl) {
    if (!kvl.waitFor(MainKeyBar.substr(0, 30))) return "";
    const std::string& out = kvl.output();
    return out.substr(0, out.find("F1=Log"));
  }

  TempDir dir_;
  std::optional<std::string> binary_;
};

TEST_F(ProgressTexts, TheRebuildShowsItsTextAndCounterBeforeTheMainMenu) {
  PtySession kvl(*binary_, dir_.path());
  const std::string start = startUp(kvl);
  ASSERT_FALSE(start.empty()) << Printable(kvl.output());
  const std::size_t scanning = start.find("Scanning log to determine score and multipliers worked....");
  ASSERT_NE(scanning, std::string::npos) << Printable(start);
  EXPECT_FALSE(HundredsShown(start.substr(scanning)).empty()) << Printable(start.substr(scanning));
}

TEST_F(ProgressTexts, TheEntryRunShowsItsBandAndPageProgress) {
  PtySession kvl(*binary_, dir_.path());
  ASSERT_FALSE(startUp(kvl).empty()) << Printable(kvl.output());
  const std::size_t menu = kvl.output().size();
  kvl.type(XtermF7);
  ASSERT_TRUE(kvl.waitFor("Print Contest Log Entry? Y-N:", menu)) << Printable(kvl.output().substr(menu));
  const std::size_t asked = kvl.output().size();
  kvl.type("y\r");
  ASSERT_TRUE(kvl.waitFor("Finished generating your Contest Log Entry.", asked))
      << Printable(kvl.output().substr(asked));
  const std::string run = kvl.output().substr(asked, kvl.output().find("Finished generating", asked) - asked);
  for (const char* text : {"Printing dupe sheet...", " Meter ", "Printing log...", "Page "}) {
    EXPECT_NE(run.find(text), std::string::npos) << text << " in " << Printable(run);
  }
}

}  // namespace
}  // namespace kvl::test
