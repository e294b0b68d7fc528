// The setup screen driven key by key: what each item accepts, refuses and shows.
#include "screens/setup_screen.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "screens/setup_items.h"

namespace kvl::test {
namespace {

// A script is a list of pieces: a cursor key ("\0" and its scan code) is one key, any other
// piece is typed character by character.
using Script = std::vector<std::string>;

// One answer typed into a field and ended with Enter.
std::string Answer(const std::string& text) { return text + "\r"; }

std::string SettingText(const StationSettings& s, SetupItem item) {
  switch (item) {
    case SetupItem::StationCall:
      // Item 1 sets two fields at once; joined by a bar, both are checked by one comparison.
      return s.stationCall + "|" + s.FileStem;
    case SetupItem::Location:
      return s.location;
    case SetupItem::EntryClass:
      return s.entryClass;
    case SetupItem::StartDate:
      return s.startDate;
    case SetupItem::StartTime:
      return s.startTime;
    case SetupItem::GmtOffset:
      return std::to_string(s.gmtOffset);
    case SetupItem::CwPort:
      return std::to_string(s.cwPort);
    case SetupItem::CwSpeed:
      return std::to_string(s.cwSpeed);
    case SetupItem::Foreground:
      return std::to_string(s.foreground);
    case SetupItem::MultBackground:
      return std::to_string(s.multBackground);
    case SetupItem::ScoreBackground:
      return std::to_string(s.scoreBackground);
    case SetupItem::LogBackground:
      return std::to_string(s.logBackground);
    case SetupItem::DataPath:
      return s.dataPath;
  }
  // Reached only by a value that is none of the items above.
  return "";
}

// As many columns are compared as the text is long, so blanks at its end check that nothing of a
// longer, earlier value is left.
struct ScreenText {
  int row;
  int col;
  std::string text;
};

// What a case expects to happen after the screen, as SetupDriver::LeavingOf works it out from the
// returned step and the keyer.
enum class Leaving { ToMainScreen, ReopenLog, Restart };

// A station outside the host state: K6XX in NV, class SO, offset 8, port 1, 20 wpm, its
// log in old/.
StationSettings StartingSettings() {
  StationSettings s;
  s.stationCall = "K6XX";
  s.location = "NV";
  s.entryClass = "SO";
  s.startDate = "10/03/26";
  s.startTime = "1600";
  s.gmtOffset = 8;
  s.cwPort = 1;
  s.cwSpeed = 20;
  // SetupDriver makes this directory before the Program starts. The colours aren't set here and
  // keep their defaults, which the screen shows as 15 on 0.
  s.dataPath = "old/";
  return s;
}

// One setup screen over a Program that has just started.
class SetupDriver {
 public:
  SetupDriver() : SetupDriver(BuildSetupRecord(StartingSettings())) {}
  // Prepares the files but starts nothing, so that a test can still set the clock, make
  // directories or spoil KVL.SYS before Start. The file object ends with the constructor, before
  // the Program opens KVL.SYS.
  explicit SetupDriver(const SetupRecord& start) {
    std::filesystem::create_directory(f.file("old"));
    SetupFile file;
    EXPECT_TRUE(file.open(f.file("KVL.SYS")).ok());
    EXPECT_TRUE(file.writeRecord(start).ok());
  }

  void Start() {
    program = f.startProgram();
    // Switched off so that LeavingOf can tell the ways out apart: if it is on again after the run,
    // leaving the screen has switched it on.
    program->keyer.keyingEnabled = false;
    // At an operator's pace, so the sample letter of a speed change is heard out before the next key.
    f.keyboard.keyInterval = std::chrono::seconds(1);
  }

  // Runs the screen over the keys; every key must be read and no more.
  NextStep Run(const Script& keys) {
    // A test that needs the Program beforehand calls Start itself; the others leave it to this
    // line. Bells are counted from after the start, so one rung during start-up is not taken for
    // the screen's.
    if (!program) Start();
    bellsBefore = f.screen.bellCount();
    f.keyboard.escapesAfterScript = 0;
    // Row 24 is kept from just before each key is read, so messages[i] is what the operator saw
    // when pressing key i. A message that is wiped later can still be found there.
    f.keyboard.beforeRead = [this](int) { messages.push_back(f.screen.rowText(24)); };
    for (const std::string& piece : keys) {
      if (!piece.empty() && piece[0] == '\0') {
        f.keyboard.press(piece);
      } else {
        f.keyboard.type(piece);
      }
    }
    // Holds a value even when Drive throws because the script was too short; the expectation below
    // has then already failed.
    NextStep next = NextStep::Quit;
    EXPECT_NO_THROW(next = Drive(*program, SetupScreen(SetupContextOf(*program))))
        << "the screen asked for more keys than the script holds";
    EXPECT_TRUE(f.keyboard.empty()) << "the screen was left before the script ended";
    return next;
  }

  // A restart is told by the step alone. For the other two the step is not looked at, only whether
  // the keyer is on again after Start switched it off, so this has meaning only after Run.
  Leaving LeavingOf(NextStep next) const {
    if (next == NextStep::Restart) return Leaving::Restart;
    return program->keyer.keyingEnabled ? Leaving::ToMainScreen : Leaving::ReopenLog;
  }

  // Row 24 as it was while a message beginning with `text` waited; empty when none did.
  std::string MessageRow(const std::string& text) const {
    // Returns the first such row with all its 80 columns, so a caller can also check what stands
    // further right.
    for (const std::string& row : messages) {
      if (row.rfind(text, 0) == 0) return row;
    }
    return "";
  }
  bool MessageShown(const std::string& text) const { return !MessageRow(text).empty(); }

  int bells() const { return f.screen.bellCount() - bellsBefore; }

  // The fixture is declared before the Program and so outlives it: members are destroyed in
  // reverse order. Both are public because tests set the clock and read the speaker, the key line
  // and the settings directly.
  ProgramFixture f;
  std::unique_ptr<Program> program;
  std::vector<std::string> messages;  // row 24 at every key read

 private:
  int bellsBefore = 0;
};

// The cases fill these fields by position, and those from `shown` on have defaults, so a case can
// stop early. A field added in the middle would shift the values of every case that reaches it.
struct ItemCase {
  std::string name;
  Script keys;  // the whole script; the last key leaves the menu
  SetupItem item;
  std::string stored;  // the setting afterwards, as SettingText gives it
  std::vector<ScreenText> shown = {};
  std::string message = "";  // row 24 while the screen waited for the acknowledgement
  int bells = 0;
  Leaving leaving = Leaving::ToMainScreen;
  std::vector<std::string> directories = {};  // made in the current directory first
};

// Each script opens an item by its number, answers it and leaves. Run checks that the script fits
// exactly, so an answer wrongly accepted or refused also shows as keys left over or missing.
TEST(SetupScreen, EachItemTakesWhatItsCheckAllowsAndAsksAgainOtherwise) {
  const Key Esc = Keys::Esc;
  // Some refusals just ask again: 25 hours is followed at once by -30. Others wait with a message
  // on row 24, which takes an extra Enter. Where a script ends in two Escs, the first leaves the
  // field and the second the menu. An offset of -30 is too wide for its two columns and is shown
  // behind a percent sign. In the last case "1.6" keeps only "1.", so "ca" is taken as item 1's
  // call and not as item 2's location.
  const std::vector<ItemCase> cases = {
      {"call upper-cased, also the file stem",
       {Answer("1"), Answer("n0call/m"), Esc},
       SetupItem::StationCall,
       "N0CALL/M|N0CALL/M",
       {{5, 47, "N0CALL/M    "}}},
      // The next start would cut the call at the blank.
      {"a call with a blank refused with a message",
       {Answer("1"), Answer("w6 abc"), Keys::Enter, Answer("w6abc"), Esc},
       SetupItem::StationCall,
       "W6ABC|W6ABC",
       {{5, 47, "W6ABC       "}},
       "A call sign cannot contain blanks",
       1},
      {"a call with a leading blank refused",
       {Answer("1"), Answer(" w6abc"), Keys::Enter, Esc, Esc},
       SetupItem::StationCall,
       "K6XX|K6XX",
       {{5, 47, "K6XX        "}},
       "A call sign cannot contain blanks",
       1},
      {"ca stored as CA with (CA)",
       {Answer("2"), Answer("ca"), Esc},
       SetupItem::Location,
       "CA",
       {{6, 47, "CA   "}, {6, 53, "(CA)"}},
       "",
       0,
       Leaving::Restart},
      {"a county shows (CA)",
       {Answer("2"), Answer("sf"), Esc},
       SetupItem::Location,
       "SF",
       {{6, 53, "(CA)"}},
       "",
       0,
       Leaving::Restart},
      {"a state clears an earlier (CA)",
       {Answer("2"), Answer("scla"), Answer("2"), Answer("or"), Esc},
       SetupItem::Location,
       "OR",
       {{6, 47, "OR   "}, {6, 53, "    "}},
       "",
       0,
       Leaving::Restart},
      {"an unknown location rings, says so and stays current",
       {Answer("2"), Answer("xx"), Keys::Enter, Esc, Esc},
       SetupItem::Location,
       "XX",
       {{6, 47, "XX   "}, {6, 53, "    "}},
       "Invalid State or County",
       1},
      {"refused location, then a valid one",
       {Answer("2"), Answer("md"), Keys::Enter, Answer("mdc"), Esc},
       SetupItem::Location,
       "MDC",
       {},
       "Invalid State or County",
       1,
       Leaving::Restart},
      {"so stored as SO",
       {Answer("3"), Answer("so"), Esc},
       SetupItem::EntryClass,
       "SO",
       {{7, 47, "SO"}, {7, 50, "(Single Op)   "}}},
      {"an unknown class asked again",
       {Answer("3"), Answer("xx"), Answer("ms"), Esc},
       SetupItem::EntryClass,
       "MS",
       {{7, 50, "(Multi-Single)"}}},
      {"mm described", {Answer("3"), Answer("MM"), Esc}, SetupItem::EntryClass, "MM", {{7, 50, "(Multi-Multi) "}}},
      {"a date of 7 characters asked again",
       {Answer("4"), Answer("10/3/26"), Answer("ab/cd/ef"), Esc},
       SetupItem::StartDate,
       "ab/cd/ef",
       {{8, 47, "ab/cd/ef"}}},
      {"a time of 3 characters asked again",
       {Answer("5"), Answer("160"), Answer("1700"), Esc},
       SetupItem::StartTime,
       "1700",
       {{9, 47, "1700"}}},
      {"offset 25 refused, -30 accepted",
       {Answer("6"), Answer("25"), Answer("-30"), Esc},
       SetupItem::GmtOffset,
       "-30",
       {{10, 47, "%-30 "}}},
      {"offset 24 shown in two columns",
       {Answer("6"), Answer("24"), Esc},
       SetupItem::GmtOffset,
       "24",
       {{10, 47, "24   "}}},
      {"offset -5 after a longer entry leaves nothing behind",
       {Answer("6"), Answer("-5.0"), Esc},
       SetupItem::GmtOffset,
       "-5",
       {{10, 47, "-5   "}}},
      {"offset below what the file holds refused", {Answer("6"), Answer("-100"), Esc, Esc}, SetupItem::GmtOffset, "8"},
      {"port 5 refused, the old port stays",
       {Answer("7"), Answer("5"), Esc, Esc},
       SetupItem::CwPort,
       "1",
       {{11, 47, " 1 "}}},
      {"port 4 accepted", {Answer("7"), Answer("4"), Esc}, SetupItem::CwPort, "4", {{11, 47, " 4 "}}},
      {"speed 100 refused, the old speed stays",
       {Answer("8"), Answer("100"), Esc, Esc},
       SetupItem::CwSpeed,
       "20",
       {{12, 47, " 20  "}}},
      {"speed 0 accepted", {Answer("8"), Answer("0"), Esc}, SetupItem::CwSpeed, "0", {{12, 47, " 0   "}}},
      {"foreground 16 refused, 0 accepted",
       {Answer("9"), Answer("16"), Answer("0"), Esc},
       SetupItem::Foreground,
       "15",
       {{14, 47, " 0  "}}},  // back to 15 on leaving, multiplier background being 0
      {"mult background 8 refused",
       {Answer("10"), Answer("8"), Answer("3"), Esc},
       SetupItem::MultBackground,
       "3",
       {{15, 47, " 3 "}}},
      {"score background", {Answer("11"), Answer("4"), Esc}, SetupItem::ScoreBackground, "4"},
      {"log background 7", {Answer("12"), Answer("7"), Esc}, SetupItem::LogBackground, "7"},
      {"data path C:\\LOG gets its separator",
       {Answer("13"), Answer("C:\\LOG"), Esc},
       SetupItem::DataPath,
       "C:\\LOG/",
       {{19, 47, "C:\\LOG/"}},
       "",
       0,
       Leaving::ReopenLog,
       {"C:\\LOG"}},
      {"data path with leading blanks",
       {Answer("13"), Answer("  D:"), Esc},
       SetupItem::DataPath,
       "D:/",
       {{19, 47, "D:/   "}},
       "",
       0,
       Leaving::ReopenLog,
       {"D:"}},
      {"data path of blanks only is the current directory",
       {Answer("13"), Answer("  "), Esc},
       SetupItem::DataPath,
       "",
       {{19, 47, std::string(20, ' ')}},
       "",
       0,
       Leaving::ToMainScreen},
      {"data path without a directory refused",
       {Answer("13"), Answer("nowhere"), Keys::Enter, Esc, Esc},
       SetupItem::DataPath,
       "old/",
       {},
       "Data path nowhere/: no such directory",
       1},
      {"data path naming a file refused",
       {Answer("13"), Answer("KVL.SYS"), Keys::Enter, Answer("logs"), Esc},
       SetupItem::DataPath,
       "logs/",
       {},
       "Data path KVL.SYS/: not a directory",
       1,
       Leaving::ReopenLog,
       {"logs"}},
      {"data path with a blank inside refused",
       {Answer("13"), Answer("my logs"), Keys::Enter, Esc, Esc},
       SetupItem::DataPath,
       "old/",
       {},
       "A data path cannot contain blanks",
       1,
       Leaving::ToMainScreen,
       {"my logs"}},
      {"Esc in a field changes nothing", {Answer("1"), "W1", Esc, Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"an empty answer changes nothing", {Answer("4"), Keys::Enter, Esc}, SetupItem::StartDate, "10/03/26"},
      {"menu 0 asks again", {Answer("0"), Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"menu 14 asks again", {Answer("14"), Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"menu letter asks again", {Answer("a"), Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"menu empty Enter asks again", {Keys::Enter, Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"menu function key asks again", {Keys::Function(5), Keys::Up, Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      {"menu .6 rounds up to item 1", {Answer(".6"), Answer("w1aw"), Esc}, SetupItem::StationCall, "W1AW|W1AW"},
      {"menu .5 is 0, a half going to even", {Answer(".5"), Esc}, SetupItem::StationCall, "K6XX|K6XX"},
      // The two-column answer field has no room for a third character.
      {"menu 1.6 is cut to 1. with the bell",
       {Answer("1.6"), Answer("ca"), Esc},
       SetupItem::StationCall,
       "CA|CA",
       {},
       "",
       1},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetupDriver d;
    // Made before Run starts the Program, since the data path check looks for the directory on
    // disk while the answer is being typed.
    for (const std::string& dir : c.directories) std::filesystem::create_directory(d.f.file(dir));
    NextStep next = d.Run(c.keys);
    // Read from the Program after the screen was left, so rules applied on leaving are included:
    // foreground 0 is shown as 0 but ends as 15.
    EXPECT_EQ(SettingText(d.program->settings, c.item), c.stored);
    for (const ScreenText& t : c.shown) {
      EXPECT_EQ(d.f.screen.text(t.row, t.col, static_cast<int>(t.text.size())), t.text)
          << "row " << t.row << " col " << t.col;
    }
    // A case without a message is not searched for one. The cases that name a message also expect
    // a bell, so a surprise refusal of that kind shows in the count below.
    if (!c.message.empty()) {
      EXPECT_TRUE(d.MessageShown(c.message)) << c.message;
    }
    EXPECT_EQ(d.bells(), c.bells);
    EXPECT_EQ(d.LeavingOf(next), c.leaving);
    // The table has two speed entries, 100 refused and 0 accepted, and both must stay silent.
    EXPECT_TRUE(d.f.speaker.events.empty()) << "no test letter without a speed change";
  }
}

}  // namespace
}  // namespace kvl::test

namespace kvl::test {
namespace {

std::string Repeat(unsigned char code, int count) {
  // The codes passed in are above 127 and so don't fit a signed char as numbers; the cast keeps
  // the byte, which is what the screen's text is compared by.
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

TEST(SetupScreen, DrawsTheFramePromptsValuesChartAndSamples) {
  SetupDriver d;
  // A single Esc leaves at once, and the drawing is still on the screen when the checks below read
  // it.
  d.Run({Keys::Esc});
  const Screen& s = d.f.screen;

  EXPECT_EQ(s.rowText(25), std::string(18, ' ') + "F3=Save" + std::string(47, ' ') + "ESC=Exit");
  EXPECT_EQ(s.cell(25, 19).bg, 7) << "the key bar is in reverse video";
  // The 69 columns from 7 to 75 take in one blank on either side of the box, whose edges are in
  // columns 8 and 74: a corner, 19 for the title, 46 for the line and a corner.
  EXPECT_EQ(s.text(3, 7, 69), " " + Repeat(201, 1) + " Setup Information " + Repeat(205, 46) + Repeat(187, 1) + " ");
  EXPECT_EQ(s.cell(3, 9).fg, 0) << "the title is in reverse video";
  // The title with its blanks ends in column 27, so this is the first cell of the line behind it,
  // back in bright video.
  EXPECT_EQ(s.cell(3, 28).fg, 15);
  for (int row = 4; row <= 22; ++row) {
    EXPECT_EQ(s.text(row, 8, 1), Repeat(186, 1)) << row;
    EXPECT_EQ(s.text(row, 74, 1), Repeat(186, 1)) << row;
  }
  EXPECT_EQ(s.text(23, 8, 67), Repeat(200, 1) + Repeat(205, 65) + Repeat(188, 1));

  const std::vector<ScreenText> prompts = {
      {5, 10, " 1. Station callsign................. "},
      {6, 10, " 2. State or county location......... "},
      {7, 10, " 3. Entry class (SO, MS, MM)......... "},
      {8, 10, " 4. Contest start date (MM/DD/YY).... "},
      {9, 10, " 5. Contest start time (GMT)......... "},
      {10, 10, " 6. GMT offset for local time (+/-).. "},
      {11, 10, " 7. CW comm port (0,1,2,3,4)......... "},
      {12, 10, " 8. CW speed (0-50 wpm).............. "},
      {14, 10, " 9. Foreground color (0-15).......... "},
      {15, 10, "10. Mult box background color (0-7).. "},
      {16, 10, "11. Score box background color (0-7). "},
      {17, 10, "12. Log box background color (0-7) .. "},
      {19, 10, "13. Data file drive & path .......... "},
      {21, 10, "Enter item number to change or press ESC to exit...     "},
  };
  for (const ScreenText& t : prompts) {
    // An item prompt's closing blank lies in the value column, under the value.
    const std::string shown = t.row == 21 ? t.text : t.text.substr(0, 37);
    EXPECT_EQ(s.text(t.row, t.col, static_cast<int>(shown.size())), shown);
    // Four columns in is past the item number and inside the prompt's words.
    EXPECT_EQ(s.cell(t.row, t.col + 4).fg, 7) << "prompts in normal colours, row " << t.row;
  }
  // Most numbers are written with a blank before and after, so 20 takes four columns. The GMT
  // offset is set to the right in two.
  const std::vector<ScreenText> values = {
      {5, 47, "K6XX"},     {6, 47, "NV   "}, {6, 53, "    "}, {7, 47, "SO"},   {7, 50, "(Single Op)   "},
      {8, 47, "10/03/26"}, {9, 47, "1600"},  {10, 47, " 8"},  {11, 47, " 1 "}, {12, 47, " 20 "},
      {14, 47, " 15 "},    {15, 47, " 0 "},  {16, 47, " 0 "}, {17, 47, " 0 "}, {19, 47, "old/"},
  };
  for (const ScreenText& t : values) {
    EXPECT_EQ(s.text(t.row, t.col, static_cast<int>(t.text.size())), t.text) << "row " << t.row;
    // The expected cell borrows its character from the screen, so this checks the colours alone:
    // 15 on 0, against 7 for the prompts.
    EXPECT_EQ(s.cell(t.row, t.col + 1), (Cell{s.cell(t.row, t.col + 1).code, 15, 0})) << "row " << t.row;
  }
  // The chart takes one row for each background colour, 0 to 7 on rows 5 to 12: the number in
  // column 65, then the colour itself as five blanks in columns 67 to 71. Column 72 must be black
  // again, or the colour has run over.
  for (int n = 0; n <= 7; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s.text(5 + n, 64, 8), " " + std::to_string(n) + "      ");
    EXPECT_EQ(s.cell(5 + n, 65), (Cell{static_cast<unsigned char>('0' + n), 15, 0}));
    for (int col = 67; col <= 71; ++col) EXPECT_EQ(s.cell(5 + n, col), (Cell{' ', 0, static_cast<std::uint8_t>(n)}));
    EXPECT_EQ(s.cell(5 + n, 72).bg, 0) << "five cells of colour, no more";
  }
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(s.text(row, 66, 6), "Sample");
  EXPECT_EQ(s.cursorRow(), 21);
  // The prompt's words start in column 10 and are 51 characters long, so the answer field begins
  // in column 61, over the blanks that end the prompt.
  EXPECT_EQ(s.cursorCol(), 61);
}

TEST(SetupScreen, SamplesShowTheForegroundOnEachBoxBackground) {
  SetupDriver d;
  // Three different backgrounds are chosen so that each sample must follow its own item: 1 for the
  // multiplier box on row 15, 2 for the score box on row 16 and 3 for the log box on row 17.
  d.Run({Answer("9"), Answer("14"), Answer("10"), Answer("1"), Answer("11"), Answer("2"), Answer("12"), Answer("3"),
         Keys::Esc});
  const Screen& s = d.f.screen;
  for (int i = 0; i < 3; ++i) {
    for (int col = 66; col <= 71; ++col) {
      EXPECT_EQ(s.cell(15 + i, col).fg, 14);
      EXPECT_EQ(s.cell(15 + i, col).bg, 1 + i);
    }
  }
}

TEST(SetupScreen, ASpeedChangeSoundsTheLetterROnTheSpeakerOnly) {
  SetupDriver d;
  d.Run({Answer("8"), Answer("25"), Keys::Esc});
  // At 25 wpm a dot is 0.5 clock ticks and a dash 1.5.
  const double dot = 0.5 / 18.2;
  // The clock runs at 18.2 ticks a second, so a dot lasts about 27 ms and a dash about 82 ms.
  const double dash = 1.5 / 18.2;
  struct Sound {
    bool tone;
    double seconds;
  };
  // R is dot, dash, dot. Each tone is followed by a silence of one dot, and the letter is closed
  // by a further silence of one dash, which makes seven events.
  const std::vector<Sound> expected = {{true, dot}, {false, dot}, {true, dash}, {false, dot},
                                       {true, dot}, {false, dot}, {false, dash}};
  const auto& events = d.f.speaker.events;
  // Stops the test on a different count, as the loop below would otherwise read past the end of
  // the events.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].tone, expected[i].tone);
    EXPECT_NEAR(events[i].seconds, expected[i].seconds, 1e-6);
    if (events[i].tone) {
      EXPECT_EQ(events[i].hz, 800);
    }
  }
  EXPECT_TRUE(d.f.keyLine.events.empty()) << "the transmitter stays off the air";
  EXPECT_FLOAT_EQ(d.program->settings.ditTicks, 0.5f);
  EXPECT_FLOAT_EQ(d.program->settings.dahTicks, 1.5f);
  // Start had switched keying off, so the screen has put it back after sounding the sample on the
  // speaker.
  EXPECT_TRUE(d.program->keyer.keyingEnabled);
}

TEST(SetupScreen, LeavingAppliesTheColourRules) {
  struct Case {
    const char* name;
    Script keys;
    int foreground;
    int logHeadingColor;
  };
  // The foreground is judged against the multiplier background: 0 on 0 would be invisible and
  // becomes 15, while 0 on 1 stays. The heading takes the foreground 7 when the log background is
  // 0, but 15 when it is 2. With a foreground of 0 the heading is 15 as well, even on log
  // background 0.
  const std::vector<Case> cases = {
      {"0 on multiplier background 0 becomes 15", {Answer("9"), Answer("0")}, 15, 15},
      {"0 on multiplier background 1 stays", {Answer("9"), Answer("0"), Answer("10"), Answer("1")}, 0, 15},
      {"7 on log background 0 gives a heading of 7", {Answer("9"), Answer("7")}, 7, 7},
      {"7 on log background 2 gives a heading of 15", {Answer("9"), Answer("7"), Answer("12"), Answer("2")}, 7, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupDriver d;
    // Copied because the case is const; the Esc is added here, as the rules are applied when the
    // screen is left.
    Script keys = c.keys;
    keys.push_back(Keys::Esc);
    d.Run(keys);
    EXPECT_EQ(d.program->settings.foreground, c.foreground);
    EXPECT_EQ(d.program->settings.logHeadingColor, c.logHeadingColor);
  }
}

// A record laid out field by field, on zero bytes.
std::string Record(const std::vector<std::string>& fields) {
  // The fields are joined without separators, so each must be given at its full width, blanks
  // included: one character too few would move all the fields behind it. The fifteen used in this
  // test come to 80 bytes, and the rest of the record is filled with zeros.
  std::string bytes;
  for (const std::string& field : fields) bytes += field;
  bytes.resize(SetupRecord::Size, '\0');
  return bytes;
}

SetupRecord AsRecord(const std::string& bytes) {
  SetupRecord record;
  // Copies however many bytes it is given, so the text must not be longer than the record.
  // Record's result has exactly that size.
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  return record;
}

// Side tone 20: heard as 32767 after start-up, kept as 20 in the file.
const std::string StartRecord = Record({"K6XX        ", "NV   ", "SO", "10/03/26", "1600", " 10  ", " 15", " 0", " 0",
                                        " 0", "old/                ", " 8 ", " 1", " 20 ", " 20   "});

TEST(SetupScreen, F3WritesTheRecordFieldByField) {
  SetupDriver d(AsRecord(StartRecord));
  std::filesystem::create_directory(d.f.file("new"));
  // Started here and not by Run, so that the side tone can be checked before any key is read. Run
  // finds the Program there and doesn't start another.
  d.Start();
  ASSERT_EQ(d.program->settings.SideToneHz, 32767.0f);
  // Items 4, 5 and 12 are left alone, so their fields must come back as they were, beside the
  // changed ones. The call is typed in lower case and the data path without its separator; the
  // file must hold both in their final form.
  NextStep next = d.Run({Answer("1"),  Answer("w6abc"), Answer("2"),      Answer("scla"), Answer("3"),  Answer("mm"),
                         Answer("6"),  Answer("-8"),    Answer("7"),      Answer("2"),    Answer("8"),  Answer("25"),
                         Answer("9"),  Answer("7"),     Answer("10"),     Answer("1"),    Answer("11"), Answer("2"),
                         Answer("13"), Answer("new"),   Keys::Function(3)});
  // The location went from NV to SCLA, and that calls for a restart after saving too.
  EXPECT_EQ(next, NextStep::Restart);

  // The last field is still 20 although the Program worked with 32767: the save must keep the
  // file's own side tone and not write back the value in use.
  const std::string expected = Record({"W6ABC       ", "SCLA ", "MM", "10/03/26", "1600", " 10  ", " 7 ", " 1", " 2",
                                       " 0", "new/                ", "-8 ", " 2", " 25 ", " 20   "});
  const std::string written = ReadFileBytes(d.f.file("KVL.SYS"));
  ASSERT_EQ(written.size(), SetupRecord::Size);
  // The fields end at byte 80. What follows is checked on its own, because either of two fillings
  // is accepted there.
  EXPECT_EQ(written.substr(0, 80), expected.substr(0, 80));
  const std::string rest = written.substr(80);
  EXPECT_TRUE(rest == std::string(rest.size(), '\0') || rest == std::string(rest.size(), ' '))
      << "the unused bytes are blanks or zeros";
}

TEST(SetupScreen, EscWritesNothing) {
  SetupDriver d(AsRecord(StartRecord));
  d.Run({Answer("1"), Answer("w6abc"), Answer("8"), Answer("30"), Keys::Esc});
  // The whole file is compared, zeros at the end included, so even a save of unchanged fields in
  // another layout would be noticed.
  EXPECT_EQ(ReadFileBytes(d.f.file("KVL.SYS")), StartRecord);
  EXPECT_EQ(d.program->settings.stationCall, "W6ABC") << "changes stay in force in memory";
}

// The stamp is the local clock plus item 6: after each change row 24 shows what a QSO would
// get now, beside the system's UTC when they are apart, and nothing else on the screen moves.
// A save that keeps the stamp off UTC leaves a notice for the menu.
TEST(SetupScreen, AChangedGmtOffsetShowsTheStampOfAQsoNow) {
  // At 16:02 local time, offset 0 stamps 16:02 on the 3rd, while offset 8 gives 24:02, that is
  // 00:02 on the 4th, and so agrees with UTC. This is why the date is part of the message.
  const std::string previewOff = "A QSO now is stamped 2026-10-03 16:02 UTC; the system's UTC is 2026-10-04 00:02";
  const std::string previewOn = "A QSO now is stamped 2026-10-04 00:02 UTC";
  SetupDriver d;                 // offset 8
  d.f.clock.hoursBehindUtc = 8;  // 16:02 in a Californian winter
  d.Start();
  d.f.screen.printAt(24, 1, std::string(80, ' '));  // as the main menu leaves it
  d.Run({Answer("6"), Answer("0"), Answer("6"), Answer("8"), Keys::Function(3)});
  // Row 24 at each key: "6", Enter, "0", Enter, then "6", Enter, "8", Enter and F3.
  ASSERT_EQ(d.messages.size(), 9u);
  // The row before key 3, the Enter that ends "0", is still blank. The preview is there before key
  // 4, when the menu waits again.
  EXPECT_EQ(d.messages[3], std::string(80, ' ')) << "nothing before the first change";
  // The text is 79 characters long, so with one blank it fills the row exactly.
  EXPECT_EQ(d.messages[4], previewOff + " ");
  EXPECT_EQ(d.messages[6], std::string(80, ' ')) << "gone while the item is typed again";
  // The shorter text must clear the rest of the row, where the longer preview stood before.
  EXPECT_EQ(d.messages[8], previewOn + std::string(80 - previewOn.size(), ' '));
  EXPECT_EQ(d.program->notices.takeOldest(), std::nullopt) << "saved with the offset that stamps UTC";

  SetupDriver saved;
  saved.f.clock.hoursBehindUtc = 8;
  // No Start is needed here: the clock was set before Run starts the Program.
  saved.Run({Answer("6"), Answer("0"), Keys::Function(3)});
  EXPECT_EQ(saved.program->notices.takeOldest(),
            "GMT offset 0 stamps 16:02; the system's UTC is 00:02: set item 6 to 8");

  // One screen has its offset changed from 8 to 0, the other is opened with 0 already in the file.
  // They must look alike, or the change has left something behind.
  SetupDriver changed;
  changed.f.clock.hoursBehindUtc = 8;
  changed.Run({Answer("6"), Answer("0"), Keys::Esc});
  StationSettings zero = StartingSettings();
  zero.gmtOffset = 0;
  SetupDriver opened(BuildSetupRecord(zero));
  opened.Run({Keys::Esc});
  // Row 24 is left out, because the preview is there on the changed screen and not on the other.
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(changed.f.screen.rowText(row), opened.f.screen.rowText(row)) << "row " << row;
  for (int col = 1; col <= 80; ++col) {
    // rowText compares characters only; the cells of the changed row are compared with their
    // colours as well.
    EXPECT_EQ(changed.f.screen.cell(10, col), opened.f.screen.cell(10, col)) << "item 6's row, col " << col;
  }
}

TEST(SetupScreen, AFailedSaveSaysWhyAndStaysOnTheScreen) {
  SetupDriver d;
  // KVL.SYS cannot be opened at start-up, so it cannot be written either.
  std::filesystem::remove(d.f.file("KVL.SYS"));
  std::filesystem::create_directory(d.f.file("KVL.SYS"));
  d.Start();
  // The Enter answers the message and the Esc is read by the menu after it. Had the failed save
  // left the screen, Run would report the Esc as unread.
  NextStep next = d.Run({Answer("2"), Answer("scla"), Keys::Function(3), Keys::Enter, Keys::Esc});
  const std::string message = d.MessageRow("KVL.SYS not saved: not open");
  // Without this stop, substr below would throw on an empty row, since it starts at position 59.
  ASSERT_FALSE(message.empty());
  // The hint stands in columns 60 to 77, to the right of the reason on the same row.
  EXPECT_EQ(message.substr(59, 18), "Return to recover ");
  EXPECT_EQ(d.bells(), 1);
  EXPECT_EQ(next, NextStep::Restart) << "Esc after the failed save leaves as Esc does";
}

}  // namespace
}  // namespace kvl::test
