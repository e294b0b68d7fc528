// The built kvl meeting a data directory it cannot write to, and a KVL.MDB that is not a
// database: it says so clearly, leaves the files as they were and ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/totals_file.h"
#include "e2e/fault_support.h"
#include "support/read_only_directory.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// Every file of a directory with its bytes, to prove that nothing was touched.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadFileBytes(entry.path());
  }
  return files;
}

class DamagedOrLockedFiles : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
    fs::create_directories(data_);
    StationSettings station = Station("W1AW", "NV");
    station.dataPath = "data/";  // the path field holds 20 characters: relative to the current directory
    WriteStation(dir_.path(), station);
  }

  // kvl run from a shell in the pane, which then shows how it ended and whether the tty
  // settings are those from before.
  std::unique_ptr<TmuxSession> StartFromShell() {
    auto session = std::make_unique<TmuxSession>("env PS1='$ ' ENV= sh", dir_.path());
    session->sendText("stty -g > before; " + KvlLine(kvl_, dir_.path()) +
                      " 2> stderr.txt; echo \"kvl ended with $?\"; stty -g > after; cmp -s before after && "
                      "echo TERMINAL-RE\"\"STORED");
    session->sendKeys({"Enter"});
    return session;
  }

  void ExpectCleanEnd(const TmuxSession& session, int status) {
    EXPECT_TRUE(session.waitFor("kvl ended with " + std::to_string(status))) << session.capture();
    EXPECT_TRUE(session.waitFor("TERMINAL-RESTORED")) << session.capture();
  }

  void MakeReadOnly() {
    readOnly_ = std::make_unique<ReadOnlyDirectory>(data_);
    if (!readOnly_->problem().empty()) GTEST_SKIP() << readOnly_->problem();
  }

  TempDir dir_;
  fs::path data_ = dir_ / "data";
  std::unique_ptr<ReadOnlyDirectory> readOnly_;
  std::string kvl_;
};

// The one QSO of the log that is made read-only below.
void WriteLogWithOneQso(const fs::path& dir) {
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  kvl::Qso qso;
  qso.seq = 1;
  qso.band = BandOfText(" 20");
  qso.mode = ModeOfText("CW");
  qso.time = TimeOfText("1602");
  qso.call = "W6ABC";
  qso.number = NumberOfText("0005");
  qso.location = "SCLA";
  qso.newMultiplier = true;
  ASSERT_TRUE(log.insert(qso).ok());
  log.close();
  TotalsFile totals;
  ASSERT_TRUE(totals.open(dir / "KVL.DAT").ok());
  TotalsSnapshot snapshot;
  snapshot.bandModeCount[4][1] = 1;
  snapshot.lastSeq = 1;
  ASSERT_TRUE(totals.writeAll(snapshot).ok());
}

struct ReadOnlyCase {
  friend void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }
  std::string name;
  bool withLog;
  std::string message;  // what row 24 says at start-up
};

class ReadOnlyDataDirectory : public DamagedOrLockedFiles, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyDataDirectory, IsReportedLeftAsItWasAndTheProgramEndsCleanly) {
  const ReadOnlyCase& c = GetParam();
  if (c.withLog) {
    ASSERT_NO_FATAL_FAILURE(WriteLogWithOneQso(data_));
  }
  ASSERT_NO_FATAL_FAILURE(MakeReadOnly());
  const std::map<std::string, std::string> before = Contents(data_);

  std::unique_ptr<TmuxSession> session = StartFromShell();
  ASSERT_TRUE(RowShows(*session, 24, c.message)) << session->capture();
  EXPECT_NE(session->row(24).find("Return to recover"), std::string::npos) << session->capture();
  std::cout << "the operator reads: " << session->row(24) << std::endl;
  session->sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(*session)) << session->capture();

  // Logging is refused with the reason, and the menu stays usable.
  session->sendKeys({"F1"});
  ASSERT_TRUE(RowShows(*session, 24, "The log is not open")) << session->capture();
  session->sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(*session)) << session->capture();
  session->sendKeys({"Escape"});
  ExpectCleanEnd(*session, 0);
  EXPECT_EQ(Contents(data_), before) << "the read-only directory was changed";
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, ReadOnlyDataDirectory,
                         testing::Values(ReadOnlyCase{"Empty", false, "Cannot create "},
                                         ReadOnlyCase{"HoldingALog", true, "Cannot open "}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

TEST_F(DamagedOrLockedFiles, AKvlMdbThatIsNoDatabaseIsLeftUntouchedAndTheProgramStopsSayingWhy) {
  const std::string foreign =
      "Dear contester,\r\nthis file is my shopping list, not a log.\r\n" + std::string(3000, '\x5a');
  WriteFileBytes(data_ / "KVL.MDB", foreign);

  std::unique_ptr<TmuxSession> session = StartFromShell();
  ExpectCleanEnd(*session, 1);
  EXPECT_EQ(ReadFileBytes(data_ / "KVL.MDB"), foreign);
  std::map<std::string, std::string> made = Contents(data_);
  made.erase("KVL.LCK");  // the lock that makes this KVL the owner of the log, taken first
  EXPECT_EQ(made.size(), 1u) << "files were made beside the foreign KVL.MDB";
  const std::string said = ReadFileBytes(dir_ / "stderr.txt");
  EXPECT_NE(said.find("KVL.MDB is not a KVL log database; it was left untouched"), std::string::npos) << said;
}

}  // namespace
}  // namespace kvl::test
