// The QSO entry line driven key by key over a fresh log: the fields, the completion checks,
// storing with every total it moves, the Morse keys, and the failures the operator must see.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"
#include "station/main_screen.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

using KeyList = std::vector<Key>;

// Blanks in the first 72 columns plus the 8 characters of the Esc label fill the 80-column row 25,
// so comparing the whole row also proves that no Morse label is left on it.
const std::string EmptyKeyBar = std::string(72, ' ') + "ESC=Exit";

// Appends the lists in the order given, so a script can be put together from the band choice,
// whole QSOs and single keys. An empty list adds nothing.
KeyList Join(std::initializer_list<KeyList> parts) {
  KeyList keys;
  for (const KeyList& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// CW on 20 m, then one QSO typed field by field.
const KeyList Cw20 = {"c\r", "20\r"};
// Starts in the call field, so mode and band must be in already. After a store the cursor is back
// in the call field with both kept, which is why several of these can follow each other. An empty
// argument becomes a bare Enter in that field.
KeyList Qso(const std::string& call, const std::string& number, const std::string& location) {
  return {call + "\r", number + "\r", location + "\r"};
}

// Builds the expected record through the program's own text conversions, and the tests compare it
// as RecordText on both sides. The sequence number is parsed as an integer, so "0001" gives 1.
// Only "*" sets the new multiplier flag; a blank leaves it false.
kvl::Qso Record(const std::string& seq, const std::string& band, const std::string& mode, const std::string& gmt,
                const std::string& call, const std::string& number, const std::string& mult,
                const std::string& newMult) {
  // The type needs its namespace here because the helper function Qso above hides the plain name.
  kvl::Qso r;
  r.seq = std::stoi(seq);
  r.band = BandOfText(band);
  r.mode = ModeOfText(mode);
  r.time = TimeOfText(gmt);
  r.call = call;
  r.number = NumberOfText(number);
  r.location = mult;
  r.newMultiplier = newMult == std::string("*");
  return r;
}

// A log-box line as DrawLogBox lays it out from column 4.
std::string LogLine(const std::string& mode, const std::string& band, const std::string& seq, const std::string& call,
                    const std::string& time, const std::string& number, const std::string& mult) {
  // The 53 characters stand for screen columns 4 to 56, the same span the tests read back from the
  // log box.
  std::string line(53, ' ');
  auto place = [&line](int col, const std::string& text) {
    // Column 4 is index 0, so the location at column 44 starts at index 40. As many characters are
    // replaced as are put in, which keeps the width at 53 as long as the text ends by column 56.
    line.replace(static_cast<std::size_t>(col - 4), text.size(), text);
  };
  place(4, mode);
  place(9, band);
  place(14, seq);
  place(20, call);
  place(34, time);
  place(39, number);
  place(44, mult);
  return line;
}

// The entry line of station N7XX over a fresh log in a fresh directory.
class EntryLine {
 public:
  // The setup file is written before the program starts, so that the start finds it. By default
  // the CW speed is 0, which leaves the Morse keys inactive, and port 0 keys no line.
  explicit EntryLine(const std::string& location = "NV", int cwSpeed = 0, int cwPort = 0) {
    f.writeSetup("N7XX", location, cwSpeed, cwPort);
    p = f.startProgram();
  }

  // Types the keys and stops the line where it waits for the next one, so the screen is
  // what the operator sees at that moment.
  void typeUntilWaiting(const KeyList& keys) {
    // Each call starts a new run of the entry line at the mode field, while log, totals and screen
    // carry over from the run before. A second call on the same object therefore has to supply
    // mode and band again.
    feed(keys);
    // With no Esc supplied after the script, the read that finds no key left throws
    // ScriptExhausted. The exception leaves the entry line in the middle of its wait, and the
    // screen and cursor stay as they were for the checks.
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
  }

  // Types keys that end the entry line.
  NextStep typeToEnd(const KeyList& keys) {
    feed(keys);
    f.keyboard.escapesAfterScript = 0;
    // Quit is only a starting value: if the line throws for want of a key, the caller's comparison
    // with MainMenuEntry fails as well.
    NextStep next = NextStep::Quit;
    EXPECT_NO_THROW(next = DriveEntryLine(*p)) << "the entry line still waits for a key";
    return next;
  }

  std::string line(int col, int length) const { return f.screen.text(16, col, length); }
  // Gives the column when the cursor is on the entry row, otherwise the row as a negative number.
  // A wait on message row 24 gives -24, which cannot be mistaken for one of the field columns.
  int waitingAt() const { return f.screen.cursorRow() == 16 ? f.screen.cursorCol() : -f.screen.cursorRow(); }

  // What KVL.MDB holds in sequence order, as the next start would read it: the program
  // holds the log exclusively, so it lets go while a connection of our own reads it.
  std::vector<std::string> storedRecords() {
    // The steps depend on their order: the program closes the log, the local store reads it and
    // goes out of scope, and only then does the program open the file again. Tests can call this
    // in the middle and go on typing afterwards.
    p->log.close();
    std::vector<std::string> records;
    {
      LogStore store;
      EXPECT_TRUE(store.open(f.file("KVL.MDB")).ok());
      for (LogStore::QsoCursor at = store.walk(LogOrder::Seq); !at.atEnd(); store.next(at)) {
        kvl::Qso r;
        r = at.qso();
        records.push_back(RecordText(r));
      }
    }
    // The log is open again after this call even if a test had closed it before, so a check that
    // needs a closed log has to come first.
    EXPECT_TRUE(p->log.open(f.file("KVL.MDB")).ok());
    return records;
  }

  // Record n of KVL.DAT as the bytes on disk say.
  std::int32_t totalsRecord(int n) const {
    // Reads the file afresh on each call, so the result is what the program has written and not
    // what it holds in memory.
    const std::string bytes = ReadFileBytes(f.file("KVL.DAT"));
    // Records are numbered from 1 and lie 8 bytes apart, so record 94 starts at byte 93 x 8 = 744.
    // Only the first four bytes of a record are read. A file too short for them gives -1, which no
    // expected count equals.
    const std::size_t at = static_cast<std::size_t>(n - 1) * 8;
    if (bytes.size() < at + 4) return -1;
    std::uint32_t value = 0;
    // The number lies on disk with its lowest byte first, so the loop runs from the highest byte
    // down: 02 00 00 00 gives 2. The cast to unsigned char keeps a byte of 0x80 or more from
    // spreading its sign bit over the bytes above it.
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
  }

  int tones() const {
    int count = 0;
    // Counts only the events that carry a tone, so a dot or a dash counts once and the other
    // recorded events count nothing.
    for (const RecordingSpeaker::Event& e : f.speaker.events) count += e.tone ? 1 : 0;
    return count;
  }

  // Declared before the program because members are destroyed in reverse order: the program goes
  // first, while the fixture it was started from still exists.
  ProgramFixture f;
  std::unique_ptr<Program> p;

 private:
  void feed(const KeyList& keys) {
    for (const Key& key : keys) {
      // A key that starts with a zero byte is one special key and has to be pressed as a whole.
      // Anything else is typed as text, so one list entry such as "w6abc\r" can hold several
      // keystrokes.
      if (!key.empty() && key[0] == '\0') {
        f.keyboard.press(key);
      } else {
        f.keyboard.type(key);
      }
    }
  }
};

// Screen columns where the fields start on entry row 16. The log box below uses the same columns,
// so the tests read both with these constants.
constexpr int ModeCol = 4, BandCol = 9, CallCol = 20, TimeCol = 34, NumberCol = 39, LocationCol = 44;
// The same number selects the KVL.DAT record, the entry of MultWorked and the cell in the
// multiplier box.
constexpr int Scla = 43, Lax = 19;  // their places in the county list

// An accepted mode is recognised by the cursor moving on to the band field, a refused one by the
// cursor staying and the field showing its two underscores again. Each case gets a fresh program,
// so there is no previous mode to fall back on.
TEST(QsoEntry, TheModeFieldTakesCwOrPhoneAndAsksAgainForAnythingElse) {
  struct Case {
    const char* name;
    KeyList keys;
    std::string mode;  // empty: the mode field asks again
  };
  const std::vector<Case> cases = {
      {"an empty mode on the first QSO has no previous mode", {"\r"}, ""},
      {"Right takes the previous mode, which the first QSO lacks", {"c", Keys::Right}, ""},
      {"a text that is no mode", {"x\r"}, ""},
      {"Home starts the field again", {"c", Keys::Home}, ""},
      {"c is CW", {"c\r"}, "CW"},
      {"p is phone", {"p\r"}, "PH"},
      {"ph in lower case", {"ph\r"}, "PH"},
      {"PgUp accepts like Enter", {"cw", Keys::PgUp}, "CW"},
      {"a function key accepts like Enter", {"p", Keys::Function(1)}, "PH"},
      {"any other key accepts like Enter", {"p", Keys::Down}, "PH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    e.typeUntilWaiting(c.keys);
    if (c.mode.empty()) {
      EXPECT_EQ(e.waitingAt(), ModeCol);
      EXPECT_EQ(e.line(ModeCol, 2), "__");
    } else {
      EXPECT_EQ(e.waitingAt(), BandCol);
      EXPECT_EQ(e.line(ModeCol, 2), c.mode);
      EXPECT_EQ(e.p->entry.mode, c.mode);
    }
    EXPECT_EQ(e.f.screen.rowText(25), EmptyKeyBar);
  }
}

// Three outcomes are told apart at column 9: a band padded on the left to three characters,
// underscores where the field asks again, and blanks where the cursor went back to the mode and
// the band was cleared.
TEST(QsoEntry, TheBandFieldNormalisesTheBandAndShowsTheNextSequenceNumber) {
  struct Case {
    const char* name;
    KeyList keys;
    int waitingAt;
    std::string band;  // as shown at column 9 while waiting
  };
  const std::vector<Case> cases = {
      {"20 becomes \" 20\"", {"c\r", "20\r"}, CallCol, " 20"},
      {"6 becomes \"  6\"", {"c\r", "6\r"}, CallCol, "  6"},
      {"160 stays", {"p\r", "160\r"}, CallCol, "160"},
      {"600 is no band", {"c\r", "600\r"}, BandCol, "___"},
      {"a fourth digit does not fit, so 1600 is 160", {"c\r", "1600\r"}, CallCol, "160"},
      {"a trailing blank is kept and refused", {"c\r", "20 \r"}, BandCol, "___"},
      {"an empty band on the first QSO", {"c\r", "\r"}, BandCol, "___"},
      {"Right takes the previous band, which the first QSO lacks", {"c\r", "20", Keys::Right}, BandCol, "___"},
      {"PgUp asks for the band again", {"c\r", "20", Keys::PgUp}, BandCol, "___"},
      {"Left goes back to the mode", {"c\r", "20", Keys::Left}, ModeCol, "   "},
      {"Home goes back to the mode", {"c\r", "20", Keys::Home}, ModeCol, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    e.typeUntilWaiting(c.keys);
    EXPECT_EQ(e.waitingAt(), c.waitingAt);
    EXPECT_EQ(e.line(BandCol, 3), c.band);
    // The sequence number belongs to the QSO being entered, so it is checked only where the band
    // was accepted. On a fresh log it is 1, right-justified in four columns.
    if (c.waitingAt == CallCol) {
      EXPECT_EQ(e.line(14, 4), "   1");
    }
  }
}

// Each case leaves at a different stage of the QSO, and the log must stay empty whatever had been
// typed. The time field needs its own Left, because Enter in the call field goes straight to the
// number.
TEST(QsoEntry, EscLeavesFromEveryFieldAndLeftLeavesFromTheMode) {
  struct Case {
    const char* name;
    KeyList keys;
  };
  const std::vector<Case> cases = {
      {"Esc in the mode field", {Keys::Esc}},
      {"Left in the mode field", {Keys::Left}},
      {"Esc in the band field", {"c\r", Keys::Esc}},
      {"Esc in the call field", {"c\r", "20\r", "w6abc", Keys::Esc}},
      {"Esc in the time field", {"c\r", "20\r", "w6abc\r", Keys::Left, Keys::Esc}},
      {"Esc in the number field", {"c\r", "20\r", "w6abc\r", "12", Keys::Esc}},
      {"Esc in the location field", {"c\r", "20\r", "w6abc\r", "12\r", "scla", Keys::Esc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    EXPECT_EQ(e.typeToEnd(c.keys), NextStep::MainMenuEntry);
    EXPECT_TRUE(e.storedRecords().empty());
  }
}

TEST(QsoEntry, AStoredQsoIsOnDiskInKvlDatAndInTheBoxes) {
  EntryLine e;
  // After the first store the cursor is in the call field, so Home is needed to get back to the
  // mode and change it to phone on 40 m for the second QSO.
  e.typeUntilWaiting(
      Join({Cw20, Qso("w6abc", "12", "scla"), {Keys::Home, "p\r", "40\r"}, Qso("k6xyz/m", "345", "lax")}));

  EXPECT_EQ(e.storedRecords(),
            (std::vector<std::string>{RecordText(Record("0001", " 20", "CW", "1602", "W6ABC", "0012", "SCLA", "*")),
                                      RecordText(Record("0002", " 40", "PH", "1602", "K6XYZ/M", "0345", "LAX", "*"))}));

  EXPECT_EQ(e.totalsRecord(Scla), 1);
  EXPECT_EQ(e.totalsRecord(Lax), 1);
  // The counts per band are kept apart by mode: CW starts after record 77 and phone after record
  // 85, with 40 m in third place and 20 m in fourth. So CW on 20 m is record 81 and phone on 40 m
  // is record 88. The two zero checks below catch a QSO counted under the wrong mode.
  EXPECT_EQ(e.totalsRecord(77 + 4), 1) << "CW on 20 m";
  EXPECT_EQ(e.totalsRecord(85 + 3), 1) << "phone on 40 m";
  EXPECT_EQ(e.totalsRecord(77 + 3), 0);
  EXPECT_EQ(e.totalsRecord(85 + 4), 0);
  EXPECT_EQ(e.totalsRecord(94), 2) << "the last sequence number";

  const Screen& s = e.f.screen;
  // The columns are phone, CW and their sum, and a count of zero is drawn as a dash. Row 13 adds
  // up the bands.
  EXPECT_EQ(s.text(6, 65, 15), "   1    -     1") << "40 m: one phone QSO";
  EXPECT_EQ(s.text(7, 65, 15), "   -    1     1") << "20 m: one CW QSO";
  EXPECT_EQ(s.text(13, 65, 15), "   1    1     2");
  EXPECT_EQ(s.text(15, 76, 4), "   2") << "two multipliers";
  EXPECT_EQ(s.text(17, 70, 10), "        10") << "(3 + 2) x 2";

  // The newest QSO is drawn on row 17 and the older one has moved down to row 18.
  EXPECT_EQ(s.text(17, 4, 53), LogLine("PH", " 40", "   2", "K6XYZ/M", "1602", "0345", "LAX"));
  EXPECT_EQ(s.text(18, 4, 53), LogLine("CW", " 20", "   1", "W6ABC", "1602", "0012", "SCLA"));

  EXPECT_EQ(e.line(ModeCol, 14), "PH    40     3") << "same mode and band, the next number";
  EXPECT_EQ(e.waitingAt(), CallCol);
  EXPECT_EQ(e.p->totals.QsoCount, 2);
  EXPECT_EQ(e.p->totals.LastSeq, 2);
}

TEST(QsoEntry, TheSequenceNumberIsShownRightJustifiedAndStoredWithZeros) {
  EntryLine e;
  // Set in memory only, so that the next QSO gets number 7 without six stored before it. The first
  // run below ends before a store, so the second is still offered 7.
  e.p->totals.LastSeq = 6;
  e.typeUntilWaiting(Join({Cw20, {"w6abc\r"}}));
  EXPECT_EQ(e.line(14, 4), "   7");
  e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla")}));
  // Stops the test here if nothing was stored, because the lines below read the first record.
  ASSERT_EQ(e.storedRecords().size(), 1u);
  EXPECT_EQ(e.storedRecords()[0].substr(0, 4), "0007");
  EXPECT_EQ(e.line(14, 4), "   8");
  EXPECT_EQ(e.totalsRecord(94), 7);
}

TEST(QsoEntry, TheNextRunOffersTheModeAndBandOfTheLastQso) {
  EntryLine e;
  EXPECT_EQ(e.typeToEnd(Join({{"p\r", "40\r"}, Qso("w6abc", "1", "scla"), {Keys::Esc}})), NextStep::MainMenuEntry);
  // A new run in the same program: an empty Enter takes the mode and then the band of the last
  // QSO. On a fresh log the same key is refused, since there is nothing to take.
  e.typeUntilWaiting({"\r", "\r"});
  EXPECT_EQ(e.waitingAt(), CallCol);
  EXPECT_EQ(e.line(ModeCol, 14), "PH    40     2");
}

TEST(QsoEntry, AfterEachQsoTheCursorIsBackInTheCallFieldAndTheSixthDropsTheOldest) {
  EntryLine e;
  std::vector<std::string> afterEachQso;  // the entry line at the first wait after each store
  std::string newest = e.f.screen.text(17, 4, 53);
  // The state after a store has to be caught in the middle of the script, because typing goes on
  // at once. The hook runs before a key is read and compares row 17 with what it last saw; a
  // change means that a QSO has just been logged and drawn. Waits in between leave the row alone
  // and are skipped.
  e.f.keyboard.beforeRead = [&](int) {
    const std::string row17 = e.f.screen.text(17, 4, 53);
    if (row17 == newest) return;
    newest = row17;
    afterEachQso.push_back(std::to_string(e.waitingAt()) + "|" + e.line(ModeCol, 14) + "|" + e.line(CallCol, 12));
  };
  KeyList keys = Cw20;
  const std::vector<std::string> calls = {"k6a", "k6b", "k6c", "k6d", "k6e", "k6f"};
  for (const std::string& call : calls) keys = Join({keys, Qso(call, "1", "scla")});
  e.typeUntilWaiting(keys);

  ASSERT_EQ(afterEachQso.size(), 6u);
  for (std::size_t i = 0; i < afterEachQso.size(); ++i) {
    // The index starts at 0 and the line already offers the number after the stored one, hence the
    // 2: after the first QSO it shows 2, after the sixth 7. The call field must be empty again as
    // well.
    EXPECT_EQ(afterEachQso[i], "20|CW    20     " + std::to_string(i + 2) + "|____________") << "after QSO " << i + 1;
  }
  const std::vector<std::string> shown = {"K6F", "K6E", "K6D", "K6C", "K6B"};
  // The box has five rows, 17 to 21, newest first, so K6A has dropped out after the sixth QSO.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(e.f.screen.text(17 + k, CallCol, 3), shown[static_cast<std::size_t>(k)]);
  EXPECT_EQ(e.storedRecords().size(), 6u) << "only the display drops the oldest";
}

TEST(QsoEntry, AnEmptyCallIsAskedForAgainOnceTheOtherFieldsAreIn) {
  EntryLine e;
  // The empty call is a bare Enter, which moves on to the number instead of asking again. Only
  // when the location is in does the completion check send the cursor back.
  const KeyList upToLocation = Join({Cw20, Qso("", "5", "scla")});
  e.typeUntilWaiting(upToLocation);
  EXPECT_EQ(e.waitingAt(), CallCol);
  EXPECT_EQ(e.line(TimeCol, 4), "1602") << "the time was stamped although the call was empty";
  EXPECT_EQ(e.f.screen.rowText(25), EmptyKeyBar) << "the completion check keeps the key bar";
  EXPECT_TRUE(e.storedRecords().empty());

  EntryLine again;
  again.typeUntilWaiting(Join({upToLocation, {"\r"}}));
  EXPECT_EQ(again.waitingAt(), CallCol) << "still no call";
  EXPECT_TRUE(again.storedRecords().empty());

  EntryLine done;
  // The missing call is all that was lacking: number and location were kept, so this Enter stores
  // the QSO at once.
  done.typeUntilWaiting(Join({upToLocation, {"w6abc\r"}}));
  EXPECT_EQ(done.storedRecords(),
            std::vector<std::string>{RecordText(Record("0001", " 20", "CW", "1602", "W6ABC", "0005", "SCLA", "*"))});
  EXPECT_EQ(done.waitingAt(), CallCol);
}

// An empty number is treated differently before and after the location is in. The first time Enter
// passes over it to the location; once the completion check has sent the cursor back, the field
// insists on a number.
TEST(QsoEntry, AnEmptyNumberSkipsToTheLocationAndIsThenRequired) {
  EntryLine e;
  e.typeUntilWaiting(Join({Cw20, {"w6abc\r", "\r"}}));
  EXPECT_EQ(e.waitingAt(), LocationCol);

  EntryLine required;
  required.typeUntilWaiting(Join({Cw20, Qso("w6abc", "", "scla"), {"\r"}}));
  EXPECT_EQ(required.waitingAt(), NumberCol) << "an empty Enter is no longer taken";
  EXPECT_TRUE(required.storedRecords().empty());

  EntryLine done;
  done.typeUntilWaiting(Join({Cw20, Qso("w6abc", "", "scla"), {"\r", "7\r"}}));
  EXPECT_EQ(done.storedRecords(),
            std::vector<std::string>{RecordText(Record("0001", " 20", "CW", "1602", "W6ABC", "0007", "SCLA", "*"))});
}

// One to four digits are filled up with zeros on the left, both on screen and in the entry. A
// letter or a blank empties the field. The mode is CW, but the speed is 0, so AGN is refused as a
// number instead of being sent.
TEST(QsoEntry, TheNumberIsDigitsOnlyWithLeadingZeros) {
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;  // empty: the number field asks again
  };
  const std::vector<Case> cases = {
      {"12 is 0012", "12", "0012"}, {"5 is 0005", "5", "0005"},    {"four digits stay", "1234", "1234"},
      {"a letter in it", "1a", ""}, {"AGN without CW", "agn", ""}, {"a blank in it", "1 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    e.typeUntilWaiting(Join({Cw20, {"w6abc\r", c.typed + "\r"}}));
    if (c.stored.empty()) {
      EXPECT_EQ(e.waitingAt(), NumberCol);
      EXPECT_EQ(e.line(NumberCol, 4), "____");
    } else {
      EXPECT_EQ(e.waitingAt(), LocationCol);
      EXPECT_EQ(e.line(NumberCol, 4), c.stored);
      EXPECT_EQ(e.p->entry.number, c.stored);
    }
    EXPECT_TRUE(e.f.speaker.events.empty()) << "nothing is sent without CW";
  }
}

// The station's own location selects the list that applies. From NV a county is accepted while CA
// and DX are refused; from CA, DX is accepted and two spellings are stored as YT.
TEST(QsoEntry, TheLocationIsNormalisedAndValidatedAgainstTheActiveList) {
  struct Case {
    const char* name;
    std::string station;
    std::string typed;
    std::string stored;  // empty: the location field asks again
    int multiplier;      // the KVL.DAT record counted, 0 for none
  };
  const std::vector<Case> cases = {
      {"a county in lower case", "NV", "scla", "SCLA", Scla},
      {"no county", "NV", "xyz", "", 0},
      {"a state for an out-of-state station", "NV", "ca", "", 0},
      {"DX for an out-of-state station", "NV", "dx", "", 0},
      {"nwt is YT in state", "CA", "nwt", "YT", 58},
      {"nt is YT in state", "CA", "nt", "YT", 58},
      {"DX in state counts no multiplier", "CA", "dx", "DX", 0},
      {"md is no code", "CA", "md", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e(c.station);
    e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", c.typed)}));
    if (c.stored.empty()) {
      EXPECT_EQ(e.waitingAt(), LocationCol);
      EXPECT_EQ(e.line(LocationCol, 12), "____________");
      EXPECT_TRUE(e.storedRecords().empty());
      continue;
    }
    ASSERT_EQ(e.storedRecords().size(), 1u);
    const std::string record = e.storedRecords()[0];
    // The location fills five characters of the record text and the multiplier flag follows in the
    // sixth. SCLA is expected as "SCLA *", YT as "YT   *", and DX, which counts no multiplier, as
    // "DX" and four blanks.
    EXPECT_EQ(record.substr(29, 6), (c.stored + "     ").substr(0, 5) + (c.multiplier > 0 ? "*" : " "));
    // Goes through all the multiplier records, so a count added to a wrong one is found too. For
    // DX the expected record is 0, which the loop does not reach, so all of them must be zero.
    for (int n = 1; n <= MultiplierCount; ++n) {
      EXPECT_EQ(e.totalsRecord(n), n == c.multiplier ? 1 : 0) << "record " << n;
    }
  }
}

TEST(QsoEntry, TheLocationGivenBeforeIsOfferedAndTakenByEnter) {
  EntryLine e;
  // Left from the call goes back to the band, so the same station can be entered on 40 m. Its
  // location from the first QSO is then shown before the location field is reached.
  e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla"), {Keys::Left, "40\r", "w6abc\r"}}));
  EXPECT_EQ(e.waitingAt(), NumberCol);
  EXPECT_EQ(e.line(LocationCol, 4), "SCLA");
  EXPECT_EQ(e.f.screen.cell(16, LocationCol).fg, 7) << "offered, so shown dimmed";
  EXPECT_EQ(e.f.screen.rowText(24), std::string(80, ' ')) << "another band is no dupe";

  EntryLine taken;
  // The bare Enter in the location takes the offered SCLA. The flag in the expected record is
  // blank, because the first QSO already brought that multiplier.
  taken.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla"), {Keys::Left, "40\r"}, Qso("w6abc", "2", "")}));
  const std::vector<std::string> records = taken.storedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], RecordText(Record("0002", " 40", "CW", "1602", "W6ABC", "0002", "SCLA", " ")));
}

TEST(QsoEntry, ANewMultiplierIsStoredWithAStarAndMarkedInTheBox) {
  EntryLine e;
  const Cell before = e.f.screen.cell(MultiplierCell(Scla).row, MultiplierCell(Scla).col);
  EXPECT_EQ(before.fg, 15);
  e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla")}));
  EXPECT_EQ(e.f.screen.text(MultiplierCell(Scla).row, MultiplierCell(Scla).col, 4), "SCLA");
  EXPECT_EQ(e.f.screen.cell(MultiplierCell(Scla).row, MultiplierCell(Scla).col).fg, 7) << "worked, so dimmed";
  EXPECT_EQ(e.f.screen.cell(MultiplierCell(Lax).row, MultiplierCell(Lax).col).fg, 15);

  // A second run on the same program, so its QSO is added to the totals of the first. The record
  // for SCLA counts QSOs and goes to 2, while the number of multipliers stays at 1.
  e.typeUntilWaiting(Join({Cw20, Qso("k6xyz", "2", "scla")}));
  const std::vector<std::string> records = e.storedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].back(), '*');
  EXPECT_EQ(records[1].back(), ' ') << "the second QSO with SCLA brings no new multiplier";
  EXPECT_EQ(e.totalsRecord(Scla), 2);
  EXPECT_EQ(e.p->totals.MultCount, 1);
  EXPECT_EQ(e.f.screen.text(15, 76, 4), "   1");
}

// The stamp is the clock's hour plus the offset, wrapped into one day, with the minutes unchanged.
// Offset 8 at 17:30 gives 25, so 0130; offset -30 at 3:00 gives -27, and two days added make it
// 2100.
TEST(QsoEntry, TheTimeIsStampedInUtcFromTheClockAndTheGmtOffset) {
  struct Case {
    int offset, hour, minute;
    std::string stamp;
  };
  // Offsets -23..+23 give what adding and correcting by one day gives; the setup also
  // accepts larger offsets, which must still give a time of day.
  const std::vector<Case> cases = {
      {8, 17, 30, "0130"}, {-5, 2, 10, "2110"},   {0, 16, 2, "1602"},  {23, 23, 59, "2259"},
      {-23, 0, 0, "0100"}, {-30, 10, 15, "0415"}, {-30, 3, 0, "2100"}, {30, 20, 5, "0205"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " at " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    EntryLine e;
    // Changed after the start and before the keys are typed, since the time is taken when the QSO
    // is entered.
    e.p->settings.gmtOffset = static_cast<std::int16_t>(c.offset);
    e.f.clock.set(c.hour, c.minute);
    e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla")}));
    ASSERT_EQ(e.storedRecords().size(), 1u);
    EXPECT_EQ(e.storedRecords()[0].substr(9, 4), c.stamp);
    EXPECT_EQ(e.f.screen.text(17, TimeCol, 4), c.stamp);
  }
}

// Enter after the call stamps the time and goes on to the number; Left from there empties the time
// field for typing. Digits are filled up to four before the range check, so 960 becomes 0960 and
// fails on its 60 minutes. Right discards typed digits and stamps the clock's time.
TEST(QsoEntry, TheTimeFieldIsReachedWithLeftFromTheNumber) {
  struct Case {
    const char* name;
    KeyList keys;  // after the call
    int waitingAt;
    std::string time;  // at column 34 while waiting
  };
  const std::vector<Case> cases = {
      {"Left from the number opens the time field", {Keys::Left}, TimeCol, "____"},
      {"a typed time", {Keys::Left, "1234\r"}, NumberCol, "1234"},
      {"digits get leading zeros", {Keys::Left, "5\r"}, NumberCol, "0005"},
      {"an empty time is stamped", {Keys::Left, "\r"}, NumberCol, "1602"},
      {"Right stamps too", {Keys::Left, "12", Keys::Right}, NumberCol, "1602"},
      {"not all digits", {Keys::Left, "12a\r"}, TimeCol, "____"},
      {"hours are 00 to 23", {Keys::Left, "2400\r"}, TimeCol, "____"},
      {"minutes are 00 to 59", {Keys::Left, "2360\r"}, TimeCol, "____"},
      {"9999 is no time", {Keys::Left, "9999\r"}, TimeCol, "____"},
      {"leading zeros make no time of 960", {Keys::Left, "960\r"}, TimeCol, "____"},
      {"2359 is the last time of the day", {Keys::Left, "2359\r"}, NumberCol, "2359"},
      {"a single character without CW is a time", {Keys::Left, "7\r"}, NumberCol, "0007"},
      {"Left from the time clears the call", {Keys::Left, Keys::Left}, CallCol, "    "},
      {"Home from the time clears the call", {Keys::Left, Keys::Home}, CallCol, "    "},
      {"PgDn starts the time field again", {Keys::Left, "12", Keys::PgDn}, TimeCol, "____"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    e.typeUntilWaiting(Join({Cw20, {"w6abc\r"}, c.keys}));
    EXPECT_EQ(e.waitingAt(), c.waitingAt);
    EXPECT_EQ(e.line(TimeCol, 4), c.time);
    // Going back to the call gives up the whole start of the QSO: the stamped time is blanked and
    // the call field is empty again.
    if (c.waitingAt == CallCol) {
      EXPECT_EQ(e.line(CallCol, 12), "____________");
    }
  }
}

// Left from the number depends on the call: with one it opens the time field, without one it goes
// to the call. Keys with no movement of their own in a field, such as End and Del here, start that
// field again.
TEST(QsoEntry, TheCursorKeysOfTheNumberAndLocationFields) {
  struct Case {
    const char* name;
    KeyList keys;  // after CW on 20 m
    int waitingAt;
  };
  const std::vector<Case> cases = {
      {"Left from the number goes to the time", {"w6abc\r", Keys::Left}, TimeCol},
      {"Left from the number without a call goes to the call", {"\r", Keys::Left}, CallCol},
      {"Home from the number", {"w6abc\r", Keys::Home}, CallCol},
      {"End starts the number again", {"w6abc\r", "12", Keys::End}, NumberCol},
      {"Left from the location goes to the number", {"w6abc\r", "1\r", Keys::Left}, NumberCol},
      {"Home from the location", {"w6abc\r", "1\r", Keys::Home}, CallCol},
      {"Del starts the location again", {"w6abc\r", "1\r", "sc", Keys::Del}, LocationCol},
      {"PgUp in the call field clears it", {"w6abc", Keys::PgUp}, CallCol},
      {"Left from the call goes to the band", {"w6abc", Keys::Left}, BandCol},
      {"Home from the call goes to the mode", {"w6abc", Keys::Home}, ModeCol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    e.typeUntilWaiting(Join({Cw20, c.keys}));
    EXPECT_EQ(e.waitingAt(), c.waitingAt);
  }
}

TEST(QsoEntry, LeftFromTheLocationOffersTheTypedTextAsTheDefault) {
  EntryLine e;
  e.typeUntilWaiting(Join({Cw20, {"w6abc\r", "1\r", "scla", Keys::Left}}));
  EXPECT_EQ(e.waitingAt(), NumberCol);
  EXPECT_EQ(e.line(LocationCol, 4), "scla") << "as typed, dimmed";
  EXPECT_EQ(e.f.screen.cell(16, LocationCol).fg, 7);

  EntryLine stored;
  // After Left the first Enter keeps the number already given and the second takes the offered
  // location. That text was kept as typed, in lower case, and is normalised only now, so the
  // record holds SCLA.
  stored.typeUntilWaiting(Join({Cw20, {"w6abc\r", "1\r", "scla", Keys::Left, "\r", "\r"}}));
  EXPECT_EQ(stored.storedRecords(),
            std::vector<std::string>{RecordText(Record("0001", " 20", "CW", "1602", "W6ABC", "0001", "SCLA", "*"))});
}

// Three conditions must hold together for the labels: the mode is CW, the speed is not 0, and the
// cursor is in the call, number or location field as part of normal entry. In the last case the
// completion check has sent the cursor back to the empty call, and there the bar stays plain.
TEST(QsoEntry, TheKeyBarShowsTheCwLabelsOnlyWhileCwIsActive) {
  struct Case {
    const char* name;
    int speed;
    KeyList keys;
    bool cwLabels;
  };
  const std::vector<Case> cases = {
      {"CW at 20 wpm, call field", 20, {"c\r", "20\r"}, true},
      {"CW at 20 wpm, number field", 20, {"c\r", "20\r", "w6abc\r"}, true},
      {"CW at 20 wpm, location field", 20, {"c\r", "20\r", "w6abc\r", "1\r"}, true},
      {"CW at 20 wpm, band field", 20, {"c\r"}, false},
      {"phone", 20, {"p\r", "20\r"}, false},
      {"CW with speed 0", 0, {"c\r", "20\r"}, false},
      {"after the location is accepted", 20, {"c\r", "20\r", "\r", "1\r", "scla\r"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e("NV", c.speed);
    e.typeUntilWaiting(c.keys);
    if (c.cwLabels) {
      EXPECT_EQ(e.f.screen.rowText(25).substr(0, 36), "F1=CQ de F2=.de.. F3=Call  F4=Exchg ");
      EXPECT_EQ(e.f.screen.rowText(25).substr(72), "ESC=Exit");
    } else {
      EXPECT_EQ(e.f.screen.rowText(25), EmptyKeyBar);
    }
  }
}

// The same key can mean different things with and without CW. A single 5 in the time field is
// sent, and ? in the call field too, while at speed 0 the ? is taken as a call. Text that was sent
// is not taken as the field's value, so the cursor stays.
TEST(QsoEntry, MorseIsSentFromTheFieldsWhileCwIsActive) {
  struct Case {
    const char* name;
    int speed;
    KeyList keys;
    std::string sent;  // what the keyer was handed (upper-cased as it sends); empty: nothing
    int tones;         // elements heard on the side tone
    int waitingAt;
  };
  const Key F1 = Keys::Function(1), F4 = Keys::Function(4);
  const std::vector<Case> cases = {
      {"F1 in the call field", 20, {"c\r", "20\r", "w6", F1}, "KVL DE N7XX", 30, CallCol},
      {"? in the call field", 20, {"c\r", "20\r", "?\r"}, "?", 6, CallCol},
      {"F4 in the number field", 20, {"c\r", "20\r", "w6abc\r", F4}, "W6ABC NR  1  NV", 34, NumberCol},
      {"AGN in the number field", 20, {"c\r", "20\r", "w6abc\r", "agn\r"}, "AGN", 7, NumberCol},
      {"5 in the time field", 20, {"c\r", "20\r", "w6abc\r", Keys::Left, "5\r"}, "5", 5, TimeCol},
      {"an invalid location", 20, {"c\r", "20\r", "w6abc\r", "1\r", "xyz\r"}, "XYZ", 12, LocationCol},
      {"F1 in the location field", 20, {"c\r", "20\r", "w6abc\r", "1\r", F1}, "KVL DE N7XX", 30, LocationCol},
      {"speed 0: F1 only starts the call again", 0, {"c\r", "20\r", "w6", F1}, "", 0, CallCol},
      {"speed 0: ? is a call", 0, {"c\r", "20\r", "?\r"}, "", 0, NumberCol},
      {"speed 0: Ins starts the number again", 0, {"c\r", "20\r", "w6abc\r", Keys::Ins}, "", 0, NumberCol},
      {"phone: F1 in the number field", 20, {"p\r", "20\r", "w6abc\r", F1}, "", 0, NumberCol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e("NV", c.speed);
    e.typeUntilWaiting(c.keys);
    EXPECT_EQ(e.p->keyer.cwText, c.sent);
    // One tone for each dot or dash: AGN has 2 + 3 + 2 = 7. KVL DE N7XX has 11 + 4 + 15 = 30,
    // which shows that blanks between words sound nothing.
    EXPECT_EQ(e.tones(), c.tones);
    EXPECT_TRUE(e.f.keyLine.events.empty()) << "port 0 keys nothing";
    EXPECT_EQ(e.waitingAt(), c.waitingAt);
    if (c.waitingAt == CallCol) {
      EXPECT_EQ(e.line(CallCol, 12), "____________") << "typed text is discarded";
    }
  }
}

TEST(QsoEntry, InsSendsFreeTextAndStartsTheFieldAgain) {
  EntryLine e("NV", 20);
  // Ins opens a prompt on row 23, and the text up to Enter is sent from there. The w6 typed before
  // is lost, because the call field starts afresh.
  e.typeUntilWaiting({"c\r", "20\r", "w6", Keys::Ins, "tu\r"});
  EXPECT_EQ(e.p->keyer.cwText, "TU");
  EXPECT_EQ(e.tones(), 4);
  EXPECT_EQ(e.waitingAt(), CallCol);
  EXPECT_EQ(e.f.screen.rowText(23), std::string(80, ' ')) << "the prompt is gone";
  EXPECT_EQ(e.f.screen.rowText(25).substr(0, 8), "F1=CQ de") << "the call field's setup drew its key bar";
}

// With a port set, the sending goes to the serial line and the side tone is silent, the reverse of
// the cases with port 0.
TEST(QsoEntry, CwModeEnablesTheKeyLine) {
  EntryLine e("NV", 20, 1);
  e.typeUntilWaiting({"c\r", "20\r", Keys::Function(3)});
  EXPECT_TRUE(e.p->keyer.keyingEnabled);
  EXPECT_EQ(e.p->keyer.cwText, "N7XX");
  EXPECT_FALSE(e.f.keyLine.events.empty()) << "keyed on the serial line";
  EXPECT_EQ(e.tones(), 0);
}

TEST(QsoEntry, AKeyLineThatCannotBeOpenedIsReportedOnceOnTheMessageLine) {
  EntryLine e("NV", 20, 1);
  e.f.keyLine.failWith = "/dev/ttyS0: Permission denied";
  // The script ends at the message, which waits for a key, so the text is still on row 24 when it
  // is checked.
  e.typeUntilWaiting({"c\r", "20\r", Keys::Function(3)});
  EXPECT_EQ(e.f.screen.text(24, 60, 17), "Return to recover");
  EXPECT_GT(e.tones(), 0) << "heard on the speaker instead";

  EntryLine twice("NV", 20, 1);
  twice.f.keyLine.failWith = "/dev/ttyS0: Permission denied";
  // The blank acknowledges the message. If the second F3 reported the failure again, the run would
  // end waiting on row 24 and not in the call field.
  twice.typeUntilWaiting({"c\r", "20\r", Keys::Function(3), " ", Keys::Function(3)});
  EXPECT_EQ(twice.waitingAt(), CallCol);
  EXPECT_EQ(twice.f.screen.rowText(24), std::string(80, ' ')) << "the second sending says nothing";
}

TEST(QsoEntry, NoQsoBeyondSequenceNumber9999) {
  EntryLine last;
  // Leaves exactly one number free: this QSO must still be stored as 9999, and only the one after
  // it is refused.
  last.p->totals.LastSeq = 9998;
  last.typeUntilWaiting(Join({Cw20, Qso("w6abc", "1", "scla")}));
  ASSERT_EQ(last.storedRecords().size(), 1u);
  EXPECT_EQ(last.storedRecords()[0].substr(0, 4), "9999");
  EXPECT_EQ(last.f.screen.text(24, 1, 45), "Log full: 9999 is the highest sequence number")
      << "said at once, before the operator types the next QSO";

  const std::string datBefore = ReadFileBytes(last.f.file("KVL.DAT"));
  // Clears the message by hand, so the check below can pass only if the next run writes it again.
  last.p->screen.printAt(24, 1, std::string(80, ' '));
  last.typeUntilWaiting({"\r", "\r"});
  EXPECT_EQ(last.f.screen.text(24, 1, 45), "Log full: 9999 is the highest sequence number") << "again on the next try";
  EXPECT_EQ(last.f.screen.text(24, 60, 17), "Return to recover");
  // Mode and band are taken over by Enter, and the blank acknowledges the message. The log still
  // holds one record and KVL.DAT is the same byte for byte, so the refused attempts wrote nothing.
  EXPECT_EQ(last.typeToEnd({"\r", "\r", " "}), NextStep::MainMenuEntry) << "back to the menu after the key";
  EXPECT_EQ(last.storedRecords().size(), 1u);
  EXPECT_EQ(ReadFileBytes(last.f.file("KVL.DAT")), datBefore);
}

TEST(QsoEntry, AQsoTheLogRefusesIsNeitherCountedNorShown) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // entry line it has to break.
    void (*fail)(EntryLine&);
  };
  const std::vector<Case> cases = {
      {"the log was closed", [](EntryLine& e) { e.p->log.close(); }},
      {"KVL.MDB was damaged", [](EntryLine& e) { WriteFileBytes(e.f.file("KVL.MDB"), std::string(8192, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLine e;
    bool failed = false;
    std::string message;  // row 24 while the operator is asked to acknowledge
    e.f.keyboard.beforeRead = [&](int) {
      // The failure is brought about only once the cursor is in the location field, the last one
      // before the store. The earlier fields have then worked with an intact log. The flag keeps
      // it to one time, since the cursor comes back to this field after the message.
      if (!failed && e.waitingAt() == LocationCol) {
        c.fail(e);
        failed = true;
      }
      // The message has to be copied while it is on screen, because the blank at the end of the
      // script acknowledges it before the checks run.
      if (e.f.screen.text(24, 60, 17) == "Return to recover") message = e.f.screen.text(24, 1, 59);
    };
    const std::string datBefore = ReadFileBytes(e.f.file("KVL.DAT"));
    e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "12", "scla"), {" "}}));

    EXPECT_EQ(message.substr(0, 25), "QSO not logged: KVL.MDB: ") << "the file as the operator knows it";
    EXPECT_GT(TrimRight(message).size(), 25u) << "and why";
    EXPECT_EQ(e.waitingAt(), LocationCol) << "the QSO is still on the line";
    EXPECT_EQ(e.line(CallCol, 5), "W6ABC");
    EXPECT_EQ(e.line(TimeCol, 4), "1602");
    EXPECT_EQ(e.line(NumberCol, 4), "0012");
    EXPECT_EQ(e.p->totals.QsoCount, 0);
    EXPECT_EQ(e.p->totals.LastSeq, 0);
    // Memory, screen and KVL.DAT are checked one after another, so a total that was moved before
    // the log accepted the QSO shows up wherever it was put.
    EXPECT_EQ(e.p->totals.MultWorked[Scla], 0);
    EXPECT_EQ(e.f.screen.cell(MultiplierCell(Scla).row, MultiplierCell(Scla).col).fg, 15) << "not marked worked";
    EXPECT_EQ(e.f.screen.text(17, 4, 4), "__  ") << "no recent line";
    EXPECT_EQ(e.f.screen.text(13, 76, 4), "   -");
    EXPECT_EQ(ReadFileBytes(e.f.file("KVL.DAT")), datBefore);
  }
}

TEST(QsoEntry, AfterARefusedStoreEnterInTheLocationTriesAgain) {
  EntryLine e;
  bool closed = false;
  // The first branch closes the log as the location is about to be typed, so the store fails. The
  // second opens it again while the message waits for its key. After that neither applies, and the
  // retry finds a working log.
  e.f.keyboard.beforeRead = [&](int) {
    if (!closed && e.waitingAt() == LocationCol) {
      e.p->log.close();
      closed = true;
    } else if (closed && !e.p->log.isOpen() && e.f.screen.text(24, 60, 17) == "Return to recover") {
      EXPECT_TRUE(e.p->log.open(e.f.file("KVL.MDB")).ok());
    }
  };
  // The blank acknowledges the message, and the Enter in the location field stores what was kept
  // on the line. The record gets number 1, so the failed attempt used up no sequence number.
  e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "12", "scla"), {" ", "\r"}}));
  EXPECT_EQ(e.storedRecords(),
            std::vector<std::string>{RecordText(Record("0001", " 20", "CW", "1602", "W6ABC", "0012", "SCLA", "*"))});
  EXPECT_EQ(e.totalsRecord(94), 1);
  EXPECT_EQ(e.f.screen.text(17, CallCol, 5), "W6ABC");
}

TEST(QsoEntry, AKvlDatThatCannotBeWrittenIsReportedAfterTheQsoIsStored) {
  EntryLine e;
  e.f.keyboard.beforeRead = [&](int) {
    // Closing the file this late lets the QSO reach the log first and makes only the saving of the
    // totals fail. The log is the record that counts, so the QSO stays counted in memory.
    if (e.waitingAt() == LocationCol) e.p->totalsFile.close();
  };
  e.typeUntilWaiting(Join({Cw20, Qso("w6abc", "12", "scla")}));
  EXPECT_EQ(e.f.screen.text(24, 1, 27), "Totals not saved: KVL.DAT: ");
  EXPECT_EQ(e.storedRecords().size(), 1u);
  EXPECT_EQ(e.p->totals.QsoCount, 1) << "the QSO is in the log, so it counts";
}

TEST(QsoEntry, F1WithTheLogClosedSaysWhyAndStaysInTheMenu) {
  EntryLine e;
  e.p->log.close();
  e.p->totalsFile.close();
  // Closed for good: F1 tries the log again, and KVL.DAT is no file.
  std::filesystem::remove(e.f.file("KVL.DAT"));
  // A directory under that name cannot be opened as a file, so the program's attempt to open its
  // files again has to fail.
  std::filesystem::create_directory(e.f.file("KVL.DAT"));
  // No key is typed at all: the line must stop at the message before it asks for a mode, and the
  // wait is the one for the acknowledgement.
  e.typeUntilWaiting({});
  EXPECT_EQ(e.f.screen.text(24, 60, 17), "Return to recover");
  EXPECT_NE(e.f.screen.text(24, 1, 20), std::string(20, ' '));
  EXPECT_EQ(e.typeToEnd({" "}), NextStep::MainMenuEntry);
}

}  // namespace
}  // namespace kvl::test
