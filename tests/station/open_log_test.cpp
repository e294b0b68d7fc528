// The open step as the operator meets it at start-up: a first start, a lost or stale KVL.DAT,
// a foreign KVL.MDB and a data path that leads nowhere.
#include "station/open_log.h"
#include "data/qso_text.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/child_process.h"
#include "data/log_store.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "data/totals_file.h"
#include "harness/program_fixture.h"
#include "platform/log_lock.h"
#include "station/main_screen.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// 58 characters long, so the open step's blanking of 50 columns leaves "rked...." on the row.
const std::string ScanMessage = "Scanning log to determine score and multipliers worked....";
const std::string MainKeyBar = "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit";

// Takes band and mode as the log's texts, a band with its leading blank as in " 20". Time and
// number are the same for each record, since the totals tested here don't depend on them.
kvl::Qso Qso(int seq, std::string_view band, std::string_view mode, std::string_view call,
             std::string_view multiplier) {
  kvl::Qso r;
  r.seq = seq;
  r.band = BandOfText(band);
  r.mode = ModeOfText(mode);
  r.time = TimeOfText("1602");
  r.call = call;
  r.number = NumberOfText("0001");
  r.location = multiplier;
  return r;
}

// Must return void for ASSERT_TRUE to compile. A failed assertion leaves just this helper, and the
// test that called it goes on.
void WriteLog(const fs::path& file, const std::vector<kvl::Qso>& records) {
  LogStore store;
  ASSERT_TRUE(store.create(file).ok());
  for (const kvl::Qso& r : records) ASSERT_TRUE(store.insert(r).ok());
}

// `count` QSOs on 20 m CW numbered 1..count, every one from a different county.
std::vector<kvl::Qso> NumberedQsos(int count, const MultiplierChoice& list) {
  std::vector<kvl::Qso> records;
  // The counties start again after 58: Seq 58 has entry 58 and Seq 59 has entry 1, so the 250 QSOs
  // of the longest case work some counties more than once.
  for (int seq = 1; seq <= count; ++seq)
    records.push_back(Qso(seq, " 20", "CW", "K" + std::to_string(seq) + "AA", list.entry(1 + (seq - 1) % 58)));
  return records;
}

void WriteTotals(const fs::path& file, const TotalsSnapshot& snapshot) {
  TotalsFile totals;
  ASSERT_TRUE(totals.open(file).ok());
  ASSERT_TRUE(totals.writeAll(snapshot).ok());
}

TotalsSnapshot ReadTotals(const fs::path& file) {
  TotalsFile totals;
  // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_TRUE(totals.open(file).ok());
  return totals.readAll();
}

// What the screen shows on row 24 after the open step: it blanks only the first 50 columns.
std::string AfterOpenStep(const std::string& lastMessage) {
  // A message of up to 50 characters leaves the row blank, such as the 31 of "Opening KVL.MDB,
  // please wait..."; a longer one leaves its tail from column 51 on.
  std::string row = std::string(50, ' ') + (lastMessage.size() > 50 ? lastMessage.substr(50) : "");
  return row + std::string(80 - row.size(), ' ');
}

// Has to run before the program starts, so that the start already finds this data path in the
// setup.
void WriteSetupWithDataPath(const fs::path& sys, const std::string& dataPath, int foreground = 15) {
  StationSettings settings;
  settings.dataPath = dataPath;
  settings.foreground = static_cast<std::int16_t>(foreground);
  SetupFile file;
  ASSERT_TRUE(file.open(sys).ok());
  ASSERT_TRUE(file.writeRecord(BuildSetupRecord(settings)).ok());
}

const MultiplierChoice Counties = DetermineHomeLocation("");

TEST(OpenLog, FirstStartCreatesBothFilesAndZeroTotals) {
  ProgramFixture f;
  auto p = f.startProgram();

  EXPECT_EQ(f.screen.rowText(24), AfterOpenStep("Unable to find KVL.MDB, please wait while it is created..."));
  ASSERT_TRUE(fs::exists(f.file("KVL.MDB")));
  EXPECT_TRUE(p->log.isOpen());
  EXPECT_TRUE(p->totalsFile.isOpen());
  EXPECT_EQ(p->log.recordCount(), 0);
  EXPECT_EQ(p->totals.snapshot(), TotalsSnapshot{});
  EXPECT_EQ(p->totals.QsoCount, 0);
  // The new file has its full size of 94 * 8 = 752 bytes from the start, each of them zero.
  EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), std::string(94 * 8, '\0'));
}

TEST(OpenLog, AnEmptyLogRewritesAStaleTotalsFileWithZeros) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), {});
  TotalsSnapshot stale;
  stale.multWorked[3] = 4;
  stale.bandModeCount[2][1] = 4;
  // With an empty log this last number is dropped as well, while a log with QSOs keeps a last
  // number above its own highest Seq.
  stale.lastSeq = 4;
  WriteTotals(f.file("KVL.DAT"), stale);

  auto p = f.startProgram();
  EXPECT_EQ(f.screen.rowText(24), AfterOpenStep("Opening KVL.MDB, please wait..."));
  EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), std::string(94 * 8, '\0'));
  EXPECT_EQ(p->totals.LastSeq, 0);
}

TEST(OpenLog, RebuildCountsUpToTenThenEveryHundred) {
  struct Case {
    int qsos;
    std::string lastCounter;
  };
  // The progress counter is written for QSOs 1 to 10 and then at each full hundred, so 11 and 99
  // still show 10, and 250 shows 200.
  const std::vector<Case> cases = {{1, "    1"},  {7, "    7"},   {10, "   10"}, {11, "   10"},
                                   {99, "   10"}, {100, "  100"}, {250, "  200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qsos);
    ProgramFixture f;
    WriteLog(f.file("KVL.MDB"), NumberedQsos(c.qsos, Counties));
    auto p = f.startProgram();
    std::string row = AfterOpenStep(ScanMessage);
    // Index 74 is column 75, where the counter stands right-aligned in five columns, well clear of
    // what is left of the message.
    row.replace(74, 5, c.lastCounter);
    EXPECT_EQ(f.screen.rowText(24), row);
    // The totals take in every record, also those after the last counter shown: 250 QSOs count as
    // 250 though the row says 200.
    EXPECT_EQ(p->totals.QsoCount, c.qsos);
    EXPECT_EQ(p->totals.TotalQsos, c.qsos);
    EXPECT_EQ(p->totals.LastSeq, c.qsos);
  }
}

TEST(OpenLog, ADeletedTotalsFileIsRebuiltFromTheLog) {
  ProgramFixture f;
  const std::string a(Counties.entry(1)), b(Counties.entry(2));
  // Inserted out of order, with gaps where QSOs were deleted, one DX station and a record
  // no entry screen would write.
  WriteLog(f.file("KVL.MDB"),
           {Qso(12, " 20", "CW", "K1AA", a), Qso(3, " 40", "PH", "K2BB", a), Qso(7, "160", "CW", "K3CC", b),
            Qso(9, " 20", "PH", "VE3DD", "DX"), Qso(5, " 17", "FM", "K4EE", b)});
  auto p = f.startProgram();

  const ContestTotals& t = p->totals;
  EXPECT_EQ(t.LastSeq, 12) << "the highest Seq, not the last one read or the count";
  // QsoCount is the number of records and includes the 17 m FM one. TotalQsos below is 4, because
  // that record has no band and mode counter to go to.
  EXPECT_EQ(t.QsoCount, 5);
  EXPECT_EQ(t.BandModeCount[4][1], 1);
  EXPECT_EQ(t.BandModeCount[4][2], 1);
  EXPECT_EQ(t.BandModeCount[3][2], 1);
  EXPECT_EQ(t.BandModeCount[1][1], 1);
  EXPECT_EQ(t.TotalQsos, 4);
  // Entry 1 was worked by Seq 12 and Seq 3. Entry 2 counts once, for Seq 7, since Seq 5 is the
  // record left out of the counters, and DX adds no multiplier.
  EXPECT_EQ(t.MultWorked[1], 2);
  EXPECT_EQ(t.MultWorked[2], 1);
  EXPECT_EQ(t.MultCount, 2);
  // Two CW QSOs at 3 points and two phone QSOs at 2 points make 10, times 2 multipliers gives 20.
  EXPECT_FLOAT_EQ(t.Score, (2 * 3 + 2 * 2) * 2);
  EXPECT_EQ(ReadTotals(f.file("KVL.DAT")), t.snapshot()) << "the rebuilt counters are stored";
  EXPECT_EQ(fs::file_size(f.file("KVL.DAT")), 94u * 8);
}

TEST(OpenLog, AConsistentTotalsFileIsLoadedWithoutReadingTheLog) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(3, Counties));
  // Every counter as the log gives it, and a last number above the log's (numbers given
  // out to QSOs since deleted): only a load, not a scan, keeps that number.
  TotalsSnapshot file;
  file.bandModeCount[4][1] = 3;
  file.multWorked[1] = file.multWorked[2] = file.multWorked[3] = 1;
  file.lastSeq = 7;
  WriteTotals(f.file("KVL.DAT"), file);
  const std::string bytesBefore = ReadFileBytes(f.file("KVL.DAT"));

  auto p = f.startProgram();
  // The scan message comes up for a mere load too. The missing counter in columns 75 to 79 is what
  // tells it from a scan.
  EXPECT_EQ(f.screen.rowText(24), AfterOpenStep(ScanMessage)) << "no progress counter";
  EXPECT_EQ(p->totals.BandModeCount[4][1], 3);
  EXPECT_EQ(p->totals.LastSeq, 7);
  EXPECT_EQ(p->totals.MultCount, 3);
  EXPECT_EQ(p->totals.QsoCount, 3);
  // Three CW QSOs at 3 points are 9, times 3 multipliers is 27.
  EXPECT_FLOAT_EQ(p->totals.Score, 27);
  EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), bytesBefore) << "loading leaves the file alone";
}

// A redraw of a log with QSOs draws the totals it has; only a screen's request counts again.
TEST(OpenLog, ARedrawOpensTheLogAgainOnlyWhenAskedTo) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(2, Counties));
  auto p = f.startProgram();
  ASSERT_EQ(p->totals.QsoCount, 2);
  // Goes into the log behind the back of the totals: the log now has 3 QSOs while the counters
  // still say 2, so an open step would show in QsoCount.
  ASSERT_TRUE(p->log.insert(NumberedQsos(3, Counties).back()).ok());

  Drive(*p, RedrawMainScreen(*p));
  EXPECT_EQ(p->totals.QsoCount, 2) << "drawing alone does not open the log";
  p->session.requestReopen();
  Drive(*p, RedrawMainScreen(*p));
  EXPECT_EQ(p->totals.QsoCount, 3);
  // The open step has to use up the request, or each later redraw would open the log again.
  EXPECT_FALSE(p->session.reopenDue()) << "one request, one open step";
}

// The whole redraw, open step included, ends as the score box does, in its colours.
TEST(OpenLog, TheRedrawThatOpensTheLogEndsInTheScoreColours) {
  ProgramFixture f;
  auto p = f.startProgram();
  p->settings.foreground = 14;
  p->settings.scoreBackground = 2;
  // Neither the score colours nor 7 on 0, so the pair checked at the end must have been set by the
  // redraw. The log has no QSOs, which makes this redraw run the open step without a request.
  f.screen.setColors(12, 4);
  Drive(*p, RedrawMainScreen(*p));
  EXPECT_EQ(f.screen.fg(), 14);
  EXPECT_EQ(f.screen.bg(), 2);
}

TEST(OpenLog, ATotalsFileThatNoLongerMatchesTheLogIsRebuilt) {
  struct Case {
    const char* name;
    std::function<void(TotalsSnapshot&)> damage;
  };
  // Each damage is applied to a file that is right for three CW QSOs on 20 m. The last one keeps
  // the sum of the multiplier counts at 3 but puts it on entry 40, so comparing sums would not
  // find it.
  const std::vector<Case> cases = {
      {"the last QSO was not counted", [](TotalsSnapshot& t) { t.bandModeCount[4][1] = 2; }},
      {"one QSO too many", [](TotalsSnapshot& t) { t.bandModeCount[8][2] = 1; }},
      {"the last number was not stored", [](TotalsSnapshot& t) { t.lastSeq = 2; }},
      {"a multiplier was not counted", [](TotalsSnapshot& t) { t.multWorked[3] = 0; }},
      {"counted for the other multiplier list",
       [](TotalsSnapshot& t) {
         t.multWorked[1] = t.multWorked[2] = t.multWorked[3] = 0;
         t.multWorked[40] = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteLog(f.file("KVL.MDB"), NumberedQsos(3, Counties));
    TotalsSnapshot file;
    file.bandModeCount[4][1] = 3;
    file.multWorked[1] = file.multWorked[2] = file.multWorked[3] = 1;
    file.lastSeq = 3;
    c.damage(file);
    WriteTotals(f.file("KVL.DAT"), file);

    auto p = f.startProgram();
    std::string row = AfterOpenStep(ScanMessage);
    // The counter ends at 3 when all three records were read; a load would leave these columns
    // blank.
    row.replace(74, 5, "    3");
    EXPECT_EQ(f.screen.rowText(24), row) << "the log was read";
    EXPECT_EQ(p->totals.BandModeCount[4][1], 3);
    EXPECT_EQ(p->totals.BandModeCount[8][2], 0);
    EXPECT_EQ(p->totals.LastSeq, 3);
    EXPECT_EQ(p->totals.MultCount, 3);
    EXPECT_EQ(ReadTotals(f.file("KVL.DAT")), p->totals.snapshot());
  }
}

// Twelve QSOs on two bands and both modes, so that counters can be moved between records
// without changing the total.
std::vector<kvl::Qso> TwoBandQsos() {
  std::vector<kvl::Qso> records;
  // Six CW QSOs on 20 m, one for each of entries 1 to 6.
  for (int seq = 1; seq <= 6; ++seq)
    records.push_back(Qso(seq, " 20", "CW", "K" + std::to_string(seq) + "AA", Counties.entry(seq)));
  // Odd numbers are CW and even ones phone, so 40 m has three of each, all from entry 1. That
  // entry ends with a count of 7 and entries 2 to 6 with 1 each.
  for (int seq = 7; seq <= 12; ++seq)
    records.push_back(Qso(seq, " 40", seq % 2 ? "CW" : "PH", "W" + std::to_string(seq) + "BB", Counties.entry(1)));
  return records;
}

TEST(OpenLog, ATotalsFileWithTheRightTotalButWrongCountersIsRebuilt) {
  struct Case {
    const char* name;
    std::function<void(TotalsSnapshot&)> damage;
  };
  // The first three keep the sum of 12. The swap turns 6 and 0 on 20 m into 0 and 6; the second
  // makes 6 and 3 into 1 and 8; the third makes 7 and 1 into 6 and 2. Only a comparison counter by
  // counter finds them.
  const std::vector<Case> cases = {
      {"CW and phone swapped on one band",
       [](TotalsSnapshot& t) { std::swap(t.bandModeCount[4][1], t.bandModeCount[4][2]); }},
      {"one record 5 short, another 5 over",
       [](TotalsSnapshot& t) {
         t.bandModeCount[4][1] = static_cast<std::int16_t>(t.bandModeCount[4][1] - 5);
         t.bandModeCount[3][2] = static_cast<std::int16_t>(t.bandModeCount[3][2] + 5);
       }},
      {"one multiplier short, another over",
       [](TotalsSnapshot& t) {
         --t.multWorked[1];
         ++t.multWorked[2];
       }},
      {"the last number below the highest Seq", [](TotalsSnapshot& t) { t.lastSeq = 11; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteLog(f.file("KVL.MDB"), TwoBandQsos());
    // There is no KVL.DAT yet, so this start counts the log and gives the right totals. The
    // program is a temporary that ends with this statement, before KVL.DAT is overwritten and the
    // second start opens the same files.
    const TotalsSnapshot rebuilt = f.startProgram()->totals.snapshot();
    TotalsSnapshot file = rebuilt;
    c.damage(file);
    WriteTotals(f.file("KVL.DAT"), file);

    auto p = f.startProgram();
    EXPECT_EQ(p->totals.snapshot(), rebuilt);
    EXPECT_EQ(ReadTotals(f.file("KVL.DAT")), rebuilt);
  }
}

// Every counter is checked, none left out: each of the 58 multiplier records, the 16 band-and-
// mode records and the last number, damaged alone in a KVL.DAT otherwise right, is rebuilt.
TEST(OpenLog, EachRecordOfTheTotalsFileDamagedAloneIsRebuilt) {
  struct Damage {
    std::string record;
    std::function<void(TotalsSnapshot&)> apply;
  };
  std::vector<Damage> damages;
  for (int mult = 1; mult <= 58; ++mult) {
    // `mult` is captured by value, since the damage is applied long after the loop has ended.
    damages.push_back(
        {"multiplier record " + std::to_string(mult), [mult](TotalsSnapshot& t) { ++t.multWorked[mult]; }});
  }
  for (int band = 1; band <= 8; ++band) {
    for (int mode = 1; mode <= 2; ++mode) {
      damages.push_back({"band-and-mode record " + std::to_string(TotalsFile::BandModeRecord(band, mode)),
                         [band, mode](TotalsSnapshot& t) { ++t.bandModeCount[band][mode]; }});
    }
  }
  // A higher last number is kept (a deleted last QSO's); a lower one would give a number again.
  damages.push_back({"the last number", [](TotalsSnapshot& t) { --t.lastSeq; }});

  TempDir logDir;
  std::vector<kvl::Qso> qsos = NumberedQsos(58, Counties);
  // The 58 QSOs before it give each multiplier a count of 1 and 20 m CW its 58. This one raises
  // entry 3 to 2 and gives 40 m phone a count, with 59 as the last number.
  qsos.push_back(Qso(59, " 40", "PH", "W1AW", Counties.entry(3)));
  WriteLog(logDir / "KVL.MDB", qsos);
  TotalsSnapshot rebuilt;
  {
    ProgramFixture f;
    // The log is copied without a KVL.DAT, so this start has to count it, and its totals are the
    // reference for each damage below.
    fs::copy_file(logDir / "KVL.MDB", f.file("KVL.MDB"));
    rebuilt = f.startProgram()->totals.snapshot();
  }
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.record);
    ProgramFixture f;
    fs::copy_file(logDir / "KVL.MDB", f.file("KVL.MDB"));
    TotalsSnapshot file = rebuilt;
    damage.apply(file);
    // A damage that changed nothing would let the test pass without testing anything.
    ASSERT_NE(file, rebuilt);
    WriteTotals(f.file("KVL.DAT"), file);

    auto p = f.startProgram();
    EXPECT_EQ(p->totals.snapshot(), rebuilt);
    EXPECT_EQ(ReadTotals(f.file("KVL.DAT")), rebuilt);
  }
}

TEST(OpenLog, TheNumberOfADeletedLastQsoIsNotGivenOutAgain) {
  for (bool withTotalsFile : {true, false}) {
    SCOPED_TRACE(withTotalsFile ? "KVL.DAT kept" : "KVL.DAT lost");
    ProgramFixture f;
    WriteLog(f.file("KVL.MDB"), NumberedQsos(3, Counties));
    {
      // The first program must be gone before KVL.DAT is removed and the next start opens the log,
      // hence the inner block.
      auto p = f.startProgram();
      LogStore::QsoCursor third = p->log.walk(LogOrder::Seq, {"0003"});
      ASSERT_TRUE(p->log.remove(third).ok());
      // KVL.DAT left as a kill before its update would leave it: counting the deleted QSO.
    }
    if (!withTotalsFile) fs::remove(f.file("KVL.DAT"));

    auto p = f.startProgram();
    EXPECT_EQ(p->totals.QsoCount, 2);
    // The QSOs left are Seq 1 and 2, yet the last number stays 3 even without KVL.DAT, so it can't
    // be worked out from the remaining records alone.
    EXPECT_EQ(p->totals.LastSeq, 3) << "the next QSO would be given Seq 0003 again";
  }
}

TEST(OpenLog, ATruncatedTotalsFileIsRebuilt) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(3, Counties));
  TotalsSnapshot file;
  file.bandModeCount[4][1] = 3;
  file.lastSeq = 3;
  WriteTotals(f.file("KVL.DAT"), file);
  // Cuts the 752 bytes down to 100, so most of the records are missing and not merely wrong.
  fs::resize_file(f.file("KVL.DAT"), 100);

  auto p = f.startProgram();
  EXPECT_EQ(p->totals.BandModeCount[4][1], 3);
  EXPECT_EQ(p->totals.LastSeq, 3);
  EXPECT_EQ(fs::file_size(f.file("KVL.DAT")), 94u * 8);
}

TEST(OpenLog, AForeignKvlMdbIsLeftUntouchedAndTheProgramStops) {
  ProgramFixture f;
  std::string shoppingList;
  for (int i = 0; i < 200; ++i) shoppingList += "eggs, flour, milk\r\n";
  WriteFileBytes(f.file("KVL.MDB"), shoppingList);
  // The time is compared besides the bytes, so that writing the same contents back would be
  // noticed too.
  const auto modified = fs::last_write_time(f.file("KVL.MDB"));

  RunResult result = f.run();
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.message.find((f.dir.path() / "KVL.MDB").string()), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("is not a KVL log database; it was left untouched"), std::string::npos);
  // No key was waited for, so the stop needs no answer from the operator.
  EXPECT_EQ(f.keyboard.readCount(), 0) << "it stops before the main menu";
  EXPECT_EQ(ReadFileBytes(f.file("KVL.MDB")), shoppingList);
  EXPECT_EQ(fs::last_write_time(f.file("KVL.MDB")), modified);
  // Besides KVL.DAT these are the names SQLite gives the files it keeps next to a database; none
  // may be left beside a file that isn't a log.
  for (const char* beside : {"KVL.DAT", "KVL.MDB-journal", "KVL.MDB-wal", "KVL.MDB-shm"})
    EXPECT_FALSE(fs::exists(f.file(beside))) << beside;
}

TEST(OpenLog, AMissingDataDirectoryIsReportedAndTheMainMenuStillComes) {
  ProgramFixture f;
  WriteSetupWithDataPath(f.file("KVL.SYS"), "nowhere/");
  std::map<int, std::map<int, std::string>> seen;
  // Keeps the whole screen as it stands before each key is read: seen[1] is the error prompt and
  // seen[2] the main menu after it.
  f.keyboard.beforeRead = [&](int read) {
    for (int row = 1; row <= Screen::Rows; ++row) seen[read][row] = f.screen.rowText(row);
  };
  // Enter answers the prompt on row 24 and Esc then leaves the main menu.
  f.keyboard.press(Keys::Enter).press(Keys::Esc);
  RunResult result = f.run();

  std::string message = "Cannot create nowhere/KVL.MDB: no such directory";
  // The reason is padded to 59 columns, so the prompt starts at column 60 however long the reason
  // is.
  message += std::string(59 - message.size(), ' ') + "Return to recover ";
  EXPECT_EQ(seen[1][24].substr(0, message.size()), message);
  EXPECT_EQ(seen[2][25], MainKeyBar) << "the operator can still reach the setup";
  // Index 1 is column 2, where the box has its corner: \xC9 is the code 201 the frame is drawn
  // with.
  EXPECT_EQ(seen[2][2].substr(1, 14), "\xC9 Multipliers ");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(fs::exists(f.file("nowhere")));
}

TEST(OpenLog, AClosedLogIsReportedUntilTheDirectoryExists) {
  ProgramFixture f;
  WriteSetupWithDataPath(f.file("KVL.SYS"), "later/");
  // One Enter for the message at the start and one for the message of the first ensureOpen.
  f.keyboard.press(Keys::Enter).press(Keys::Enter);
  auto p = f.startProgram();
  EXPECT_FALSE(p->log.isOpen());
  EXPECT_FALSE(p->totalsFile.isOpen());
  EXPECT_EQ(p->totals.QsoCount, 0) << "so the next redraw tries again";

  std::string shown;
  // Set after the start, so it catches the row of the ensureOpen prompt and not that of the open
  // step.
  f.keyboard.beforeRead = [&](int) { shown = f.screen.rowText(24); };
  EXPECT_FALSE(Drive(*p, p->logAccess.ensureOpen()));
  EXPECT_EQ(shown.substr(0, 59), "The log is not open: later/KVL.MDB: no such directory      ");
  EXPECT_EQ(shown.substr(59, 18), "Return to recover ");

  fs::create_directory(f.file("later"));
  // No reopen is requested: a QsoCount of 0 is enough for the redraw to try the log again.
  Drive(*p, RedrawMainScreen(*p));
  EXPECT_TRUE(p->log.isOpen());
  EXPECT_TRUE(p->totalsFile.isOpen());
  EXPECT_TRUE(fs::exists(f.file("later/KVL.MDB")));
  EXPECT_TRUE(fs::exists(f.file("later/KVL.DAT")));
  EXPECT_TRUE(Drive(*p, p->logAccess.ensureOpen()));
  // Both keys went to the two failures, so opening the log in the new directory asked nothing.
  EXPECT_TRUE(f.keyboard.empty());
}

TEST(OpenLog, ATotalsFileThatCannotBeOpenedKeepsTheLogClosed) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(2, Counties));
  // A directory in the place of the file makes opening KVL.DAT fail while the log itself is in
  // order.
  fs::create_directory(f.file("KVL.DAT"));
  std::string shown;
  f.keyboard.beforeRead = [&](int) { shown = f.screen.rowText(24); };
  f.keyboard.press(Keys::Enter);
  auto p = f.startProgram();

  EXPECT_EQ(shown.substr(0, 21), "Cannot open KVL.DAT: ");
  EXPECT_EQ(shown.substr(59, 18), "Return to recover ");
  // The two files are open together or not at all: the log would open, but without its totals file
  // it stays closed.
  EXPECT_FALSE(p->log.isOpen());
  EXPECT_EQ(p->totals.QsoCount, 0);
  EXPECT_EQ(p->session.closedReason.substr(0, 9), "KVL.DAT: ");
}

// The file-size limit stands in for a full disk. Readers may share the log, so opening it
// grows the index of its -wal file (KVL.MDB-shm): that is the first write the disk refuses.
TEST(OpenLog, ADiskThatRefusesTheTotalsKeepsTheLogClosed) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(4, Counties));

  // The limit holds for the whole process, so it is set in a child and the other tests keep
  // theirs.
  const ChildResult child = RunInChild([&f] {
    // By default this signal ends the process at the first write over the limit. Ignored, it lets
    // the write fail with an error, which the program can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    std::string shown;
    f.keyboard.beforeRead = [&](int) { shown = f.screen.rowText(24); };
    f.keyboard.press(Keys::Enter);
    auto p = f.startProgram();
    // The child can hand back just text: the 80 columns of row 24, then "open" or "closed", then
    // the count. The parent takes it apart at index 80.
    return shown + (p->log.isOpen() ? "open" : "closed") + std::to_string(p->totals.QsoCount);
  });
  ASSERT_TRUE(child.exitedNormally);
  // Stops here if the text is short, because substr throws when its start lies beyond the end.
  ASSERT_GE(child.text.size(), 80u) << child.text;
  EXPECT_EQ(child.text.substr(0, 21), "Cannot open KVL.MDB: ") << child.text;
  EXPECT_EQ(child.text.substr(59, 18), "Return to recover ");
  EXPECT_EQ(child.text.substr(80), "closed0");
  LogStore log;
  // The parent has no such limit, so it can open the log and count what the child left.
  ASSERT_TRUE(log.open(f.file("KVL.MDB")).ok());
  EXPECT_EQ(log.recordCount(), 4) << "nothing of the log is lost";
}

// The operator frees the disk or fixes the directory: the next key that needs the log opens
// it, rather than repeating why it was closed.
// The start opens the CW port to lift a key a killed run left down, but the port of a log
// another KVL holds is that KVL's: the second one never touches it and says whose the log is.
TEST(OpenLog, TheStartLiftsTheCwPortOnlyOfALogItOwns) {
  for (const bool heldElsewhere : {false, true}) {
    SCOPED_TRACE(heldElsewhere ? "another KVL holds the log" : "the log is this KVL's");
    ProgramFixture f;
    f.writeSetup("N6XX", "SCLA", 25, 1);
    LogLock otherKvl;
    if (heldElsewhere) {
      // Taken before the program runs and held by `otherKvl` until the end of this pass, so the
      // lock is still there when the start wants the log.
      ASSERT_TRUE(otherKvl.acquire(f.file("KVL.LCK")).ok());
    }
    std::string startMessage;
    f.keyboard.beforeRead = [&](int read) {
      // Keeps row 24 of the first key read; the later reads would overwrite it with other screens.
      if (read == 1) startMessage = f.screen.rowText(24);
    };
    f.keyboard.press(Keys::Enter).press(Keys::Esc);
    f.run();

    // An exact list: the port is opened once when the log is this KVL's, and not even tried when
    // it isn't.
    EXPECT_EQ(f.keyLine.opened, heldElsewhere ? std::vector<int>{} : std::vector<int>{1});
    if (heldElsewhere) {
      EXPECT_EQ(startMessage.substr(0, 52), "KVL.MDB is in use by another KVL (KVL.LCK is locked)");
    }
  }
}

TEST(OpenLog, TheNextKeyThatNeedsTheLogOpensItOnceTheFaultIsGone) {
  ProgramFixture f;
  WriteLog(f.file("KVL.MDB"), NumberedQsos(2, Counties));
  fs::create_directory(f.file("KVL.DAT"));
  // The first Enter answers the failure at the start. The second is there in case ensureOpen
  // prompts, so that a failure shows in the checks and not as a lack of keys.
  f.keyboard.press(Keys::Enter).press(Keys::Enter);
  auto p = f.startProgram();
  ASSERT_FALSE(p->log.isOpen());
  // Takes away the empty directory, so that the next try can create KVL.DAT as a file.
  fs::remove(f.file("KVL.DAT"));

  EXPECT_TRUE(Drive(*p, p->logAccess.ensureOpen()));
  EXPECT_TRUE(p->log.isOpen());
  EXPECT_EQ(p->totals.QsoCount, 2);
  // Columns 60 to 76 are where the 17 characters of the prompt stood.
  EXPECT_EQ(f.screen.text(24, 60, 17), std::string(17, ' ')) << "no old reason on row 24";
}

// A long reason is cut at a word before the prompt, and the file is still named: at the
// open step and again at the key that needs the log.
TEST(OpenLog, ALongReasonIsShortenedAtAWord) {
  ProgramFixture f;
  // A link that points to itself: any path through it fails with the system's "Too many levels of
  // symbolic links", a reason too long for the row.
  fs::create_directory_symlink("loop", f.file("loop"));
  std::unique_ptr<Program> p = f.startProgram();
  // Changed after the start, which opened its log in the usual place, so the open step below is
  // the one that fails.
  p->settings.dataPath = "loop/";
  std::vector<std::string> shown;
  f.keyboard.beforeRead = [&](int) { shown.push_back(f.screen.rowText(24)); };
  f.keyboard.press(Keys::Enter).press(Keys::Enter);

  Drive(*p, p->session.open(p->logSessionContext()));
  EXPECT_FALSE(Drive(*p, p->logAccess.ensureOpen()));
  // The reason has 59 columns. The first text is 55 long up to "symbolic", and " links" would make
  // it 61. The second is 53 up to "of", and " symbolic" would make it 62.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Cannot create loop/KVL.MDB: Too many levels of symbolic    Return to recover    ",
                       "The log is not open: loop/KVL.MDB: Too many levels of      Return to recover    ",
                   }));
}

// SQLite opens no log deeper than its limit: the open says so, and leaves no lock there.
TEST(OpenLog, ADataDirectoryTooDeepForSqliteIsNamedWithTheLimit) {
  ProgramFixture f;
  // Resolves links first, so the length measured is that of the real path. Each step then adds a
  // slash and 100 letters until it is over 496: from 30 characters it goes by 131, 232, 333 and
  // 434 to 535.
  fs::path deep = fs::weakly_canonical(f.dir.path());
  while (deep.string().size() <= 496) deep /= std::string(100, 'd');
  fs::create_directories(deep);
  std::unique_ptr<Program> p = f.startProgram();
  // The program has started in its normal directory, so just the open step below meets the deep
  // path.
  p->workDir = deep;
  std::vector<std::string> shown;
  f.keyboard.beforeRead = [&](int) { shown.push_back(f.screen.rowText(24)); };
  f.keyboard.press(Keys::Enter);

  Drive(*p, p->session.open(p->logSessionContext()));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Cannot open KVL.MDB: path over 496 bytes, SQLite's limit   Return to recover    ",
                   }));
  EXPECT_FALSE(p->log.isOpen());
  // The refusal has to come before any file is made there, the lock file included.
  EXPECT_TRUE(fs::is_empty(deep));
}

}  // namespace
}  // namespace kvl::test
