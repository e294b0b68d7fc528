// The F7 run as the operator meets it: the entry screen and its answer, the progress and
// closing texts, the files and their names, and a run stopped by a file that cannot be
// written.
#include "screens/contest_entry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contest_files/entry_file.h"
#include "contest_files/entry_fixture.h"
#include "harness/screen_contexts.h"
#include "support/small_disk.h"

namespace kvl::test {
namespace {

// The screen at every wait for a key from now on, counted from 1.
class ScreenAtKeys {
 public:
  // Takes the keyboard's beforeRead hook and stores a copy of the screen before each read. The
  // number is worked out before the copy goes in, so the first wait is 1. The hook holds a pointer
  // to this object, which must therefore outlive every later read and must not be copied or moved.
  // Create it before driving the program, or the early screens are lost.
  explicit ScreenAtKeys(ProgramFixture& f) : f_(f) {
    f.keyboard.beforeRead = [this](int) { screens_.emplace(reads() + 1, f_.screen); };
  }
  // Throws std::out_of_range when the program waited for fewer keys than asked for. The overload
  // with a row and column returns text from the same stored copy.
  const Screen& at(int read) const { return screens_.at(read); }
  std::string row(int read, int row) const { return at(read).rowText(row); }
  // The text from `col` to the entry box's right-hand frame in column 64.
  std::string at(int read, int row, int col) const { return at(read).text(row, col, 65 - col); }
  // The count is a running total, so tests compare two reads to learn whether something beeped
  // between them.
  int bells(int read) const { return at(read).bellCount(); }
  int reads() const { return static_cast<int>(screens_.size()); }

 private:
  ProgramFixture& f_;
  // Keyed by the number of the wait, from 1 without gaps, which is why the map's size is also the
  // number of reads.
  std::map<int, Screen> screens_;
};

// A text from column 20 of the entry box to its right-hand frame in column 64.
std::string InBox(const std::string& text) { return FixedWidth(text, 44) + "\xba"; }

// Only these four are looked for by EntryFilesIn. A run also writes .CBR, .ADI and .HTML files,
// which are in RunFiles further down.
const std::vector<std::string> EntryExtensions = {"SUM", "DUP", "LOG", "DAT"};

// The summary, dupe sheet, listing and export files in the directory (KVL.DAT, the totals
// file, left out).
std::vector<std::string> EntryFilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The extension is what follows the first dot. For a name without a dot npos + 1 wraps to 0,
    // so the whole name is compared and matches none of the four.
    const std::string extension = name.substr(name.find('.') + 1);
    const bool entryFile =
        std::find(EntryExtensions.begin(), EntryExtensions.end(), extension) != EntryExtensions.end();
    if (entryFile && name != "KVL.DAT") names.push_back(name);
  }
  // A directory is read in no fixed order; sorting lets callers compare with a plain list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<kvl::Qso> ThreeQsos() {
  // The third QSO repeats the SCLA of the first, so it is stored without the multiplier mark.
  return {MakeQso(1, "CW", " 20", "K6ABC", "SCLA", "1602", "0001", "*"),
          MakeQso(2, "PH", " 40", "W6OAK", "LAX", "1610", "0007", "*"),
          MakeQso(3, "CW", " 20", "K6ABC/M", "SCLA", "1611", "0002", " ")};
}

// The lines of each file of ThreeQsos' entry: the summary, two dupe sheet pages, a
// listing page of three QSOs, and the export.
std::size_t CompleteLength(const std::string& name) {
  // Holds only for the call N6XX with ThreeQsos' log; at() throws for any other name.
  const std::map<std::string, std::size_t> lengths = {
      {"N6XX.SUM", 65}, {"N6XX.DUP", 2 * 59}, {"N6XX.LOG", 7 + 3}, {"N6XX.DAT", 3}};
  return lengths.at(name);
}

TEST(EntryScreen, ShowsTheStationFactsAndAsksWhetherToPrint) {
  ProgramFixture f;
  f.writeSetup("N6XX", "SCLA");
  std::unique_ptr<Program> p = f.startProgram();
  ScreenAtKeys screen(f);
  // Keys are queued before the program is driven, which reads them as it asks. Esc leaves the
  // entry screen unanswered, so read 1 is the complete screen and no run follows.
  f.keyboard.press(Keys::Esc);
  Drive(*p, GenerateContestEntry(ContestEntryContextOf(*p)));

  // Row text is counted from 0 and screen columns from 1, so substr(16, 48) is columns 17 to 64: a
  // blank, then the box from its left corner in column 18 to its right one.
  EXPECT_EQ(screen.row(1, 3).substr(16, 48), " \xc9 Generate Contest Log Entry " + std::string(17, '\xcd') + "\xbb");
  EXPECT_EQ(screen.row(1, 22).substr(17, 47), "\xc8" + std::string(45, '\xcd') + "\xbc");
  EXPECT_EQ(screen.row(1, 12).substr(17, 47), "\xba" + std::string(45, ' ') + "\xba");
  EXPECT_EQ(screen.at(1, 4, 20), InBox("If the following information is incorrect"));
  EXPECT_EQ(screen.at(1, 5, 20), InBox("exit this screen and change the setup"));
  EXPECT_EQ(screen.at(1, 6, 20), InBox("information using F3."));
  EXPECT_EQ(screen.row(1, 8).substr(19, 23), "Station Callsign: N6XX ");
  EXPECT_EQ(screen.row(1, 9).substr(19, 28), "Station Location: SCLA (CA) ");
  EXPECT_EQ(screen.row(1, 10).substr(19, 27), "Contest date:     10/03/26 ");
  EXPECT_EQ(screen.row(1, 11).substr(19, 27), "Contest start:    1600 GMT ");
  EXPECT_EQ(screen.row(1, 13).substr(19, 32), "Print Contest Log Entry? Y-N:   ");
}

TEST(EntryScreen, LabelsAreInNormalColoursAndValuesInBrightWhite) {
  ProgramFixture f;
  f.writeSetup("N6XX", "SCLA");
  std::unique_ptr<Program> p = f.startProgram();
  // With no Esc supplied after the empty script, the first wait throws ScriptExhausted. That
  // leaves the entry screen standing, where an ordinary return would have cleared it before its
  // colours could be looked at.
  f.keyboard.escapesAfterScript = 0;
  EXPECT_THROW(Drive(*p, GenerateContestEntry(ContestEntryContextOf(*p))), ScriptExhausted);
  const Screen& s = f.screen;
  EXPECT_EQ(s.cell(8, 20).fg, 7);
  EXPECT_EQ(s.cell(8, 38).fg, 15);
  // The value begins in column 38, so SCLA fills 38 to 41, a blank follows and the bracket is in
  // 43.
  EXPECT_EQ(s.cell(9, 43).fg, 15) << "the (CA) goes with the value";
  EXPECT_EQ(s.cell(4, 20).fg, 7);
  EXPECT_EQ(s.cell(13, 20).fg, 7);
  EXPECT_EQ(s.cell(3, 18).fg, 15) << "the frame";
  EXPECT_EQ(s.cell(3, 19).fg, 0) << "the title in reverse";
  EXPECT_EQ(s.cursorRow(), 13);
  // The question and its trailing blank take 30 characters from column 20, which puts the answer
  // in column 50.
  EXPECT_EQ(s.cursorCol(), 50);
}

TEST(EntryScreen, OnlyACountyShowsTheHostStateAfterTheLocation) {
  struct Case {
    std::string location, shown;
  };
  // CA itself gets the state as well as the counties. Another state, an unknown location and an
  // empty one are shown just as they are.
  const std::vector<Case> cases = {
      {"SCLA", "SCLA (CA)"},
      {"BUTTE", "BUTTE (CA)"},
      {"CA", "CA (CA)"},
      {"NV", "NV"},
      {"YT", "YT"},
      {"XX", "XX"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    ProgramFixture f;
    f.writeSetup("N6XX", c.location);
    std::unique_ptr<Program> p = f.startProgram();
    ScreenAtKeys screen(f);
    f.keyboard.press(Keys::Esc);
    Drive(*p, GenerateContestEntry(ContestEntryContextOf(*p)));
    // Twelve characters from column 38 are compared, so a state wrongly added after NV would show
    // up among the blanks.
    EXPECT_EQ(screen.row(1, 9).substr(37, 12), FixedWidth(c.shown, 12));
  }
}

TEST(EntryScreen, OnlyAYAnswerPrintsTheEntry) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool prints;
  };
  // Only Enter confirms the answer: a y that is left with Esc prints nothing, and neither does
  // Enter on an empty field.
  const std::vector<Case> cases = {
      {"y", {"y", Keys::Enter}, true},
      {"Y", {"Y", Keys::Enter}, true},
      {"N", {"N", Keys::Enter}, false},
      {"an empty Enter", {Keys::Enter}, false},
      {"a function key", {Keys::Function(5)}, false},
      {"Esc", {Keys::Esc}, false},
      {"y left with Esc", {"y", Keys::Esc}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N6XX", "NV");
    std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
    Feed(f.keyboard, c.keys);
    // A run waits once more, at its closing message; the other cases return without that wait and
    // would leave this key unread.
    if (c.prints) f.keyboard.press(Keys::Enter);  // the closing message
    EXPECT_EQ(Drive(*p, GenerateContestEntry(ContestEntryContextOf(*p))), NextStep::MainScreenEntry);
    // Together with the key for the closing message this fixes the number of waits: a key left
    // over would mean the program returned early.
    EXPECT_TRUE(f.keyboard.empty()) << "every key was read";
    // Four are the files with EntryExtensions. KVL.DAT exists in either case and is not counted.
    EXPECT_EQ(EntryFilesIn(f.dir.path()).size(), c.prints ? 4u : 0u);
    EXPECT_EQ(f.screen.rowText(13), std::string(80, ' ')) << "the screen is cleared for the main screen";
  }
}

TEST(ContestEntry, ShowsItsProgressAndNamesTheFilesAtTheEnd) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
  ScreenAtKeys screen(f);
  RunEntry(*p, f.keyboard);

  const int closing = 3;  // the answer, its Enter, then the closing message
  ASSERT_EQ(screen.reads(), closing);
  EXPECT_EQ(screen.at(closing, 15, 20), InBox("Printing summary page...Done."));
  EXPECT_EQ(screen.at(closing, 16, 20), InBox("Printing dupe sheet...Done."));
  // "Printing dupe sheet..." is 22 characters from column 20, so Done. starts in column 42, offset
  // 41. The blanks after it show that nothing longer was left standing there.
  EXPECT_EQ(screen.row(closing, 16).substr(41, 16), "Done.           ");
  EXPECT_EQ(screen.at(closing, 17, 20), InBox("Printing log...Done."));
  EXPECT_EQ(screen.row(closing, 17).substr(34, 15), "Done.          ");
  EXPECT_EQ(screen.at(closing, 18, 20), InBox("Your Contest Log Entry files have"));
  EXPECT_EQ(screen.at(closing, 19, 20), InBox("been generated.  The file names are:"));
  EXPECT_EQ(screen.at(closing, 20, 20), InBox("N6XX.SUM,  N6XX.DUP,  N6XX.LOG,"));
  // Only the beginning is checked, because names of the other electronic files may follow on this
  // row.
  EXPECT_TRUE(screen.at(closing, 21, 20).starts_with("N6XX.DAT")) << "the export first on its row";
  // Row 24 is 59 columns of message and 21 of prompt: the sentence has 43 characters, and 16
  // blanks fill it up.
  EXPECT_EQ(screen.row(closing, 24), "Finished generating your Contest Log Entry." + std::string(16, ' ') +
                                         "Return to continue " + std::string(2, ' '));
  EXPECT_EQ(screen.bells(closing), screen.bells(1)) << "no beep at the end of a run";
  EXPECT_EQ(screen.at(closing).cell(20, 20).fg, 15);
  EXPECT_EQ(screen.at(closing).cell(24, 1).fg, 7);
  EXPECT_EQ(EntryFilesIn(f.dir.path()), (std::vector<std::string>{"N6XX.DAT", "N6XX.DUP", "N6XX.LOG", "N6XX.SUM"}));
  for (const std::string& ext : EntryExtensions)
    EXPECT_EQ(FileLines(f.file("N6XX." + ext)).size(), CompleteLength("N6XX." + ext));
}

TEST(ContestEntry, WithoutAStationCallTheFilesAreKvlAndNothingIsExported) {
  ProgramFixture f;
  f.writeSetup("", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
  // Without a call the files take the name KVL, and an export would then be KVL.DAT, the program's
  // own totals file. Its bytes are kept here to show that the run leaves them alone.
  const std::string totals = ReadFileBytes(f.file("KVL.DAT"));
  ScreenAtKeys screen(f);
  RunEntry(*p, f.keyboard);

  EXPECT_EQ(screen.at(3, 20, 20), InBox("KVL.SUM,  KVL.DUP,  KVL.LOG,"));
  EXPECT_EQ(screen.at(3, 21, 20).find(".DAT"), std::string::npos) << "no export name";
  EXPECT_EQ(EntryFilesIn(f.dir.path()), (std::vector<std::string>{"KVL.DUP", "KVL.LOG", "KVL.SUM"}));
  EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), totals) << "the totals file is no export";
  EXPECT_EQ(FileLines(f.file("KVL.LOG")).size(), 7u + 3u);
}

TEST(ContestEntry, ACallWithASlashNamesTheFilesWithAnUnderscoreAndKeepsTheCallInside) {
  ProgramFixture f;
  f.writeSetup("N0CALL/M", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
  ScreenAtKeys screen(f);
  RunEntry(*p, f.keyboard);

  EXPECT_EQ(EntryFilesIn(f.dir.path()),
            (std::vector<std::string>{"N0CALL_M.DAT", "N0CALL_M.DUP", "N0CALL_M.LOG", "N0CALL_M.SUM"}));
  // Three names of an eight-character call take 43 of the box's 44 columns.
  EXPECT_EQ(screen.at(3, 20, 20), InBox("N0CALL_M.SUM,  N0CALL_M.DUP,  N0CALL_M.LOG,"));
  EXPECT_TRUE(screen.at(3, 21, 20).starts_with("N0CALL_M.DAT"));
  // The file name changes, but the sheets must still show the call as it was set up, slash and
  // all.
  EXPECT_EQ(FileLines(f.file("N0CALL_M.SUM"))[4].substr(0, 21), "  Callsign:  N0CALL/M");
  EXPECT_TRUE(FileLines(f.file("N0CALL_M.DUP"))[5].starts_with("Callsign:  N0CALL/M "));
  EXPECT_TRUE(FileLines(f.file("N0CALL_M.LOG"))[3].starts_with("Contest Log for Station: N0CALL/M "));
}

TEST(ContestEntry, AnEmptyLogGivesZerosOnTheSummaryAndEmptyOtherFiles) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  // Started without StartWithLog, so there are no QSOs for the run to read.
  std::unique_ptr<Program> p = f.startProgram();
  RunEntry(*p, f.keyboard);

  const std::vector<std::string> summary = FileLines(f.file("N6XX.SUM"));
  ASSERT_EQ(summary.size(), 65u);
  EXPECT_EQ(summary[35].substr(49), "QSOs       0        0       0");
  EXPECT_EQ(summary[37].substr(49), "Points     0        0       0");
  EXPECT_EQ(summary[41].substr(49), "Final Score         0  Points");
  for (const char* name : {"N6XX.DUP", "N6XX.LOG", "N6XX.DAT"}) {
    ASSERT_TRUE(std::filesystem::exists(f.file(name))) << name;
    // The files are created with no content, not left out, so an empty log still gives a complete
    // set.
    EXPECT_EQ(std::filesystem::file_size(f.file(name)), 0u) << name;
  }
}

TEST(ContestEntry, TheFirstQsoOfAMultiplierIsMarkedInTheListingAndInTheLog) {
  struct Case {
    const char* name;
    std::string firstStored, secondStored;
  };
  // The stored marks are wrong in three of the four cases, yet all must end alike. The run works
  // the marks out again: the first SCLA gets the star, and the second gets none although its band
  // and mode differ.
  const std::vector<Case> cases = {{"both marked", "*", "*"},
                                   {"neither marked", " ", " "},
                                   {"the marks swapped", " ", "*"},
                                   {"as logged", "*", " "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N6XX", "NV");
    std::unique_ptr<Program> p =
        StartWithLog(f, {MakeQso(1, "CW", " 20", "K6ABC", "SCLA", "1602", "0001", c.firstStored),
                         MakeQso(2, "PH", " 40", "W6OAK", "SCLA", "1603", "0002", c.secondStored)});
    RunEntry(*p, f.keyboard);
    // Read from the log after the run, to show that corrected marks are stored there and not only
    // printed.
    EXPECT_EQ(std::string(StoredQso(*p, 1)->newMultiplier ? "*" : " "), "*");
    EXPECT_EQ(std::string(StoredQso(*p, 2)->newMultiplier ? "*" : " "), " ");
    const std::vector<std::string> listing = FileLines(f.file("N6XX.LOG"));
    ASSERT_EQ(listing.size(), 9u);
    EXPECT_EQ(listing[7].substr(61), "SCLA       *");
    EXPECT_EQ(listing[8].substr(61), "SCLA        ");
    EXPECT_EQ(FileLines(f.file("N6XX.DAT")), (std::vector<std::string>{"0001 1602 CW  20 K6ABC        0001 SCLA  *",
                                                                       "0002 1603 PH  40 W6OAK        0002 SCLA   "}));
  }
}

// QSOs 61 minutes apart: an off line before every QSO but the first.
std::vector<kvl::Qso> HourlyLog(int n) {
  std::vector<kvl::Qso> qsos = OneGroupLog(n);
  for (int i = 0; i < n; ++i) {
    const int minute = i * 61 % 1440;
    // Minutes since midnight become a time in HHMM form: QSO index 2 is at minute 122, which gives
    // 202. Index 24 is at 1464, which wraps to minute 24 of the next day.
    qsos[static_cast<std::size_t>(i)].time = minute / 60 * 100 + minute % 60;
  }
  return qsos;
}

TEST(ContestEntry, TheListingHeadCountsTheRealPagesOffLinesIncluded) {
  struct Case {
    const char* name;
    std::vector<kvl::Qso> qsos;
    long pages;
  };
  // A page holds 51 body lines, while QsoCount / 50 would say 2, 3 and 2.
  const std::vector<Case> cases = {{"51 QSOs on one page", OneGroupLog(51), 1},
                                   {"101 QSOs on two", OneGroupLog(101), 2},
                                   {"100 QSOs and 99 off lines on four", HourlyLog(100), 4}};
  // At 51 lines to a page, 101 QSOs need a second page. The 100 QSOs with 99 off lines make 199
  // lines: three pages hold 153, and the other 46 go on the fourth.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N6XX", "NV");
    std::unique_ptr<Program> p = StartWithLog(f, c.qsos);
    RunEntry(*p, f.keyboard);
    const std::vector<std::string> listing = FileLines(f.file("N6XX.LOG"));
    // A form feed stands on a line of its own between two pages, so there is one fewer of them
    // than pages.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), "\f") + 1, c.pages) << "pages written";
    // The total is already on the first page, so it has to be known before the listing is written.
    EXPECT_EQ(listing[0].substr(61), "Page  1  of  " + std::to_string(c.pages) + " ");
  }
}

TEST(ContestEntry, TheListingStopsAtQsoCountWhenTheLogHoldsMore) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, OneGroupLog(5));
  // Lowers the count after five QSOs are in the log. The run goes by the count, so the last two
  // appear in neither the export nor the listing.
  p->totals.QsoCount = 3;
  RunEntry(*p, f.keyboard);
  EXPECT_EQ(FileLines(f.file("N6XX.DAT")).size(), 3u);
  EXPECT_EQ(FileLines(f.file("N6XX.LOG")).size(), 7u + 3u);
}

// Every file a run writes, in the order it writes them.
const std::vector<std::string> RunFiles = {"N6XX.SUM", "N6XX.DUP", "N6XX.LOG", "N6XX.DAT",
                                           "N6XX.CBR", "N6XX.ADI", "N6XX.HTML"};

// The bytes of every entry file there is in the directory, by name.
std::map<std::string, std::string> EntryBytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> bytes;
  for (const std::string& name : RunFiles) {
    // Passes over a directory that bears an entry file's name, so a place blocked by Obstruct does
    // not count as an entry file.
    if (std::filesystem::is_regular_file(dir / name)) bytes[name] = ReadFileBytes(dir / name);
  }
  return bytes;
}

// Every file of `after` is the one of `earlier`, and there is no other.
void ExpectTheEarlierEntry(const std::map<std::string, std::string>& after,
                           const std::map<std::string, std::string>& earlier) {
  for (const auto& [name, bytes] : earlier) {
    // contains comes first because at() would throw for a file that has gone, ending the test
    // without naming it.
    EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name << " is no longer the earlier run's";
  }
  // The loop finds lost or changed files; the equal count rules out additional ones.
  EXPECT_EQ(after.size(), earlier.size()) << "no entry file of the failed run";
}

// AZ is a location ThreeQsos does not have, so this QSO changes the multipliers as well as the
// number of lines.
const kvl::Qso FourthQso = MakeQso(4, "PH", " 20", "W7RAT", "AZ", "1620", "0009", "*");

// Lists everything in the directory, temporary files and subdirectories too, so comparing two
// lists shows anything a run left behind.
std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A directory with something in it, which no run may take for a file of its own.
void Obstruct(const std::filesystem::path& where) {
  std::filesystem::create_directory(where);
  // A directory that holds a file can be neither removed by std::filesystem::remove nor replaced
  // by a rename.
  WriteFileBytes(where / "keep", "x");
}

// A run stopped by any of its files says why on row 24 and leaves the entry of the run
// before it as it was, byte for byte, with nothing of its own beside it.
TEST(ContestEntry, ARunThatCannotWriteAFileLeavesTheEarlierEntryAsItWas) {
  struct Case {
    std::string name;
    std::string blocked;  // what stands in the way: a directory of this name, or "" for a wrong data path
    std::string message;
  };
  std::vector<Case> cases = {
      {"a data path that is no directory", "", "missing/N6XX.SUM: no such directory"},
      {"a directory where the summary goes", "N6XX.SUM", "N6XX.SUM: cannot create (Is a directory)"},
      {"a directory where the dupe sheet goes", "N6XX.DUP", "N6XX.DUP: cannot create (Is a directory)"},
  };
  // Adds a case for every file of the run, blocked at its temporary name. The message must still
  // give the final name, the only one the operator knows.
  for (const std::string& name : RunFiles) {
    cases.push_back({"the place " + name + " is written first", TemporaryEntryFileName(name),
                     name + ": cannot create (Is a directory)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N6XX", "NV");
    std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
    RunEntry(*p, f.keyboard);
    // Ends the first program before a second one starts in the same directory.
    p.reset();
    // One QSO more, so that every file of the next run would differ from this one's.
    p = StartWithLog(f, {FourthQso});
    if (c.blocked.empty()) p->settings.dataPath = "missing/";
    if (!c.blocked.empty()) {
      // The first run has already put a file at a final name, which must go before a directory can
      // take its place. At a temporary name there is nothing, and remove then just returns false.
      std::filesystem::remove(f.file(c.blocked));
      Obstruct(f.file(c.blocked));
    }
    // Taken after the obstruction is in place, so what the test itself removed is not charged to
    // the failed run.
    const std::map<std::string, std::string> earlier = EntryBytes(f.dir.path());
    const std::vector<std::string> namesBefore = NamesIn(f.dir.path());
    ScreenAtKeys screen(f);

    EXPECT_EQ(RunEntry(*p, f.keyboard), NextStep::MainScreenEntry);

    // The answer, its Enter and the failure message: the run stops at the first failure and does
    // not ask again for later files.
    ASSERT_EQ(screen.reads(), 3) << "one key for the message, then back";
    EXPECT_EQ(screen.row(3, 24), FixedWidth(c.message, 59) + "Return to recover " + std::string(3, ' '));
    EXPECT_EQ(screen.bells(3), screen.bells(1) + 1) << "the failure beeps";
    EXPECT_EQ(screen.at(3, 18, 20), InBox("")) << "no closing texts";
    ExpectTheEarlierEntry(EntryBytes(f.dir.path()), earlier);
    EXPECT_EQ(NamesIn(f.dir.path()), namesBefore) << "nothing of the failed run is left";
    EXPECT_TRUE(p->log.isOpen()) << "the log stays open";
  }
}

// A disk that fills under each file of the run in turn: the room left holds just the files
// written before it.
TEST(ContestEntry, ARunOnADiskThatFillsUpLeavesTheEarlierEntryAsItWas) {
  std::vector<kvl::Qso> fourQsos = ThreeQsos();
  fourQsos.push_back(FourthQso);
  const off_t page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
  std::map<std::string, off_t> pagesOf;  // what each file of the run takes on the disk
  {
    ProgramFixture reference;
    reference.writeSetup("N6XX", "NV");
    std::unique_ptr<Program> p = StartWithLog(reference, fourQsos);
    RunEntry(*p, reference.keyboard);
    for (const std::string& name : RunFiles) {
      // Rounds up to whole pages. With 4096-byte pages an empty file takes 0, one byte takes 1 and
      // 4097 bytes take 2. The reference run logs all four QSOs, so its files are as long as those
      // of the run that is to fail.
      pagesOf[name] = (static_cast<off_t>(std::filesystem::file_size(reference.file(name))) + page - 1) / page;
    }
  }
  // Grows by the failing file's pages at the end of each turn. With no room the first file fails;
  // if that file takes two pages, the next turn leaves two pages, it fits, and the second file
  // fails. RunFiles must therefore keep the order in which the run writes.
  off_t room = 0;
  for (const std::string& failing : RunFiles) {
    SCOPED_TRACE(failing);
    ProgramFixture f;
    f.writeSetup("N6XX", "NV");
    const std::filesystem::path disk = f.file("disk");
    SmallDisk mounted(disk, "1m");
    // Where the small disk cannot be set up, the test is skipped with the reason and not failed.
    if (!mounted.problem().empty()) GTEST_SKIP() << mounted.problem();
    std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
    // Set after StartWithLog, so the entry files go to the small disk while the log stays in the
    // fixture's own directory.
    p->settings.dataPath = "disk/";
    RunEntry(*p, f.keyboard);
    p.reset();
    p = StartWithLog(f, {FourthQso});
    p->settings.dataPath = "disk/";
    const std::map<std::string, std::string> earlier = EntryBytes(disk);
    ASSERT_EQ(earlier.size(), RunFiles.size());
    // The earlier entry is on the disk by now; the ballast takes up what is left except for the
    // room this turn needs.
    ASSERT_TRUE(FillLeaving(disk / "ballast", room)) << "could not fill the disk";
    // Listed after the ballast is written, so that file belongs to both lists.
    const std::vector<std::string> namesBefore = NamesIn(disk);
    ScreenAtKeys screen(f);

    RunEntry(*p, f.keyboard);

    ASSERT_EQ(screen.reads(), 3) << "one key for the message, then back";
    // On a full disk the file can still be created and only its content fails, hence "cannot
    // write" where a blocked name gives "cannot create".
    EXPECT_EQ(screen.row(3, 24), FixedWidth("disk/" + failing + ": cannot write (No space left on device)", 59) +
                                     "Return to recover " + std::string(3, ' '));
    EXPECT_EQ(screen.at(3, 18, 20), InBox("")) << "no closing texts";
    ExpectTheEarlierEntry(EntryBytes(disk), earlier);
    EXPECT_EQ(NamesIn(disk), namesBefore) << "nothing of the failed run is left";
    room += pagesOf[failing] * page;
  }
}

TEST(ContestEntry, ARunClearsWhatAnInterruptedRunLeftAndLeavesNothingButItsFiles) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, ThreeQsos());
  for (const std::string& name : RunFiles) WriteFileBytes(f.file(TemporaryEntryFileName(name)), "half a fil");
  // Starts from the directory as it is, then exchanges each temporary name for the final one.
  // Files that were there for other reasons stay in the list and must survive the run.
  std::vector<std::string> expected = NamesIn(f.dir.path());
  for (const std::string& name : RunFiles) {
    std::erase(expected, TemporaryEntryFileName(name));
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());

  RunEntry(*p, f.keyboard);

  EXPECT_EQ(NamesIn(f.dir.path()), expected);
  // The full length shows that the listing was written afresh and the old half file was not put in
  // its place.
  EXPECT_EQ(FileLines(f.file("N6XX.LOG")).size(), CompleteLength("N6XX.LOG"));
}

TEST(ContestEntry, AClosedLogIsReportedAndNothingIsWritten) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = f.startProgram();
  p->log.close();
  // Closed for good: F7 tries the log again, and KVL.DAT is no file.
  p->totalsFile.close();
  std::filesystem::remove(f.file("KVL.DAT"));
  // With a directory of this name, opening the log again fails, so the run cannot recover by
  // itself.
  std::filesystem::create_directory(f.file("KVL.DAT"));
  ScreenAtKeys screen(f);
  f.keyboard.press(Keys::Enter);
  EXPECT_EQ(Drive(*p, GenerateContestEntry(ContestEntryContextOf(*p))), NextStep::MainScreenEntry);
  // The only wait is for the message on row 24; the question whether to print is not reached.
  ASSERT_EQ(screen.reads(), 1);
  EXPECT_TRUE(screen.row(1, 24).starts_with("The log is not open")) << screen.row(1, 24);
  EXPECT_TRUE(EntryFilesIn(f.dir.path()).empty());
}

}  // namespace
}  // namespace kvl::test
