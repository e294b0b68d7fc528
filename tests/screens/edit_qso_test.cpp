// The Edit screen driven key by key: finding a QSO, changing its items, deleting it, and
// the totals the main screen shows after leaving.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "platform/keyboard.h"
#include "screens/edit_items.h"
#include "screens/edit_qso.h"
#include "station/main_screen.h"

namespace kvl::test {
namespace {

// Runs the Edit screen on a script of keys over a small stored log, then checks the screen, the
// QSO read back from the store, the counts in KVL.DAT and the step Edit returns. The keys are
// queued before the screen is driven, since the screen reads them as it goes. A script ending in
// enough Esc leaves Edit and must return MainScreenEntry; a script without them goes through
// RunUntilKeysRunOut, which leaves the screen as it stood when waiting for the next key. The score
// box and the recent lines are checked only after RedrawMainScreen, because Edit itself does not
// bring them up to date.
const Key Esc = Keys::Esc;

// Two 20 m CW QSOs with SBEN and one 40 m phone QSO, the only one with LAX; an
// out-of-state station, so the counties count.
std::vector<Qso> ThreeQsos() {
  // QSO 1 is the one most tests edit, so its time and received number are given here and the
  // record view can be checked against them. The expected scores and counts further down are
  // worked out from these three QSOs.
  return {MakeQso(1, "CW", " 20", "W6ABC", "SBEN", "1602", "0005"), MakeQso(2, "CW", " 20", "K6XYZ", "SBEN"),
          MakeQso(3, "PH", " 40", "N6LAX", "LAX")};
}

// The setup is written before the log is started, so the program meets the station's location from
// the beginning. That location decides which multipliers Edit accepts: counties only for NV, also
// DX for CA.
std::unique_ptr<Program> StartEdit(ProgramFixture& f, const std::vector<Qso>& qsos,
                                   const std::string& location = "NV") {
  f.writeSetup("N7XX", location);
  return StartWithLog(f, qsos);
}

// With QSOs 2, 3 and 5 stored, typing 4 finds 5, while 6 has nothing at or after it and is the one
// case that reports an error.
TEST(EditQso, TheSequencePromptFindsTheFirstQsoAtOrAfterTheNumber) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string shownSeq;  // empty: the prompt is asked again
    // Kept apart from an empty shownSeq because input that is no number also asks again, but
    // without the message and without the bell.
    bool notFound = false;
  };
  // QSOs 1 and 4 were deleted; the last number issued is 5.
  const std::vector<Case> cases = {
      {"Home shows the first QSO after 0001", {Keys::Home}, "0002"},
      {"End shows the last QSO", {Keys::End}, "0005"},
      {"L shows the last QSO", {"L", Keys::Enter}, "0005"},
      {"a number is padded to four digits", {"3", Keys::Enter}, "0003"},
      {"a deleted number shows the next higher QSO", {"4", Keys::Enter}, "0005"},
      {"a number past the last is not found", {"6", Keys::Enter}, "", true},
      {"a lower-case l is no number", {"l", Keys::Enter}, ""},
      {"zero is no number", {"0", Keys::Enter}, ""},
      {"a function key asks again", {"3", Keys::Function(3)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    // Numbers 1 and 4 are simply left out of the list, which gives the log the same gaps that
    // deletions would.
    std::unique_ptr<Program> program =
        StartEdit(fresh, {MakeQso(2, "CW", " 20", "W6ABC", "SBEN"), MakeQso(3, "PH", " 40", "K6XYZ", "LAX"),
                          MakeQso(5, "CW", " 80", "N6DEF", "ALA")});
    Feed(fresh.keyboard, c.keys);
    // Counted after the start of the program, so that a bell rung while starting is not taken for
    // one of the prompt's.
    int bellsBefore = fresh.screen.bellCount();
    RunUntilKeysRunOut(fresh, [&] { Drive(*program, EditQso(EditContextOf(*program))); });

    const Screen& s = fresh.screen;
    if (c.shownSeq.empty()) {
      // The label's ten characters fill columns 12 to 21 and the input field begins at 22, where
      // the cursor must stand. A found number is drawn one column further right, after a blank, so
      // the two layouts cannot be mistaken for each other.
      EXPECT_EQ(s.text(8, 12, 14), "Edit Seq #____") << "the field starts on the label's last blank";
      EXPECT_EQ(s.text(10, 12, 20), std::string(20, ' ')) << "no record shown";
      EXPECT_EQ(s.cursorRow(), 8);
      EXPECT_EQ(s.cursorCol(), 22);
    } else {
      EXPECT_EQ(s.text(8, 12, 15), "Edit Seq # " + c.shownSeq);
      EXPECT_EQ(s.cursorRow(), 18) << "waiting for the item number";
    }
    // Comparing with the flag also proves that the message stays away in the cases that merely ask
    // again.
    EXPECT_EQ(s.text(24, 1, 24) == "*** Record not found ***", c.notFound);
    EXPECT_EQ(s.bellCount() - bellsBefore, c.notFound ? 1 : 0);
  }
}

// Expected texts include their padding: the band is three wide with blanks in front, the call
// twelve and the multiplier five with blanks behind. A change in those widths shows up here.
TEST(EditQso, TheRecordViewShowsEveryItemInItsColours) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartEdit(f, ThreeQsos());
  f.keyboard.type("1\r");
  RunUntilKeysRunOut(f, [&] { Drive(*p, EditQso(EditContextOf(*p))); });
  auto text = [&](int row, int col, int length) { return f.screen.text(row, col, length); };

  EXPECT_EQ(f.screen.cell(6, 10).code, 201) << "double-line frame";
  EXPECT_EQ(text(6, 11, 6), " Edit ");
  EXPECT_EQ(f.screen.cell(21, 64).code, 188);
  EXPECT_EQ(text(8, 12, 15), "Edit Seq # 0001");
  EXPECT_EQ(text(10, 12, 20), "1. Mode.......... CW");
  EXPECT_EQ(text(11, 12, 21), "2. Band..........  20");
  EXPECT_EQ(text(12, 12, 22), "3. Time.......... 1602");
  EXPECT_EQ(text(13, 12, 30), "4. Callsign...... W6ABC       ");
  EXPECT_EQ(text(14, 12, 22), "5. Number........ 0005");
  EXPECT_EQ(text(15, 12, 23), "6. Multiplier.... SBEN ");
  EXPECT_EQ(text(17, 12, 51), "Enter item number to change, press DELETE to delete");
  // The item field is two characters wide, which is what lets a value such as .9 be typed at it.
  EXPECT_EQ(text(18, 12, 29), "this record or ESC to exit:__");
  EXPECT_EQ(f.screen.cell(10, 12).fg, 7) << "labels";
  // Labels run from column 12 to 29, so column 30 is the first character of the value.
  EXPECT_EQ(f.screen.cell(10, 30).fg, 15) << "values";
}

// A refused value leaves the same item waiting, so the next keys are a second try at it. If a bad
// value were taken, those keys would go to the item prompt instead and the stored text would
// differ from the expected one.
TEST(EditQso, EachItemAcceptsOnlyItsOwnKindOfValue) {
  struct Case {
    const char* name;
    // Matters for the multiplier cases only; the other items behave alike in and out of state.
    std::string location;   // the station's
    std::vector<Key> keys;  // after the record view of QSO 1 is shown
    EditItem item;
    std::string stored;
  };
  // Two cases traced: 90 is no band, so 6 answers the same question and is stored as "  6"; .9
  // rounds to 1 and so opens the mode. For the time, 2360 fails on its minutes and 2400 on its
  // hours, and a leading blank does not count as a digit.
  const std::vector<Case> cases = {
      {"item 7 is asked again, then band 80 is stored as \" 80\"", "NV", {"7\r", "2\r", "80\r"}, EditItem::Band, " 80"},
      {"a mode in lower case", "NV", {"1\r", "ph\r"}, EditItem::Mode, "PH"},
      {"a one-letter mode is asked again", "NV", {"1\r", "p\r", "ph\r"}, EditItem::Mode, "PH"},
      {"a band that is no band is asked again", "NV", {"2\r", "90\r", "6\r"}, EditItem::Band, "  6"},
      {"a function key asks for the same item", "NV", {"2\r", Keys::Function(1), "40\r"}, EditItem::Band, " 40"},
      {"a time of three digits is asked again; 0000 is a time",
       "NV",
       {"3\r", "123\r", "0000\r"},
       EditItem::Time,
       "0000"},
      {"a time with no number is asked again", "NV", {"3\r", "abcd\r", "2359\r"}, EditItem::Time, "2359"},
      {"a time is four digits of a time of day",
       "NV",
       {"3\r", "12AB\r", "2360\r", "2400\r", " 123\r", "0959\r"},
       EditItem::Time,
       "0959"},
      {"an empty call is accepted", "NV", {"4\r", "\r"}, EditItem::Callsign, "            "},
      {"a call in upper case", "NV", {"4\r", "w6xyz/7\r"}, EditItem::Callsign, "W6XYZ/7     "},
      {"number 0 is asked again, then zeros in front", "NV", {"5\r", "0\r", "7\r"}, EditItem::Number, "0007"},
      {"a number is digits only", "NV", {"5\r", "005x\r", "12AB\r", "-5\r", " 12\r", "12\r"}, EditItem::Number, "0012"},
      {"out of state only counties: CA and DX are asked again",
       "NV",
       {"6\r", "ca\r", "dx\r", "scla\r"},
       EditItem::Multiplier,
       "SCLA "},
      {"in state NT is not turned into YT, DX is accepted",
       "CA",
       {"6\r", "nt\r", "dx\r"},
       EditItem::Multiplier,
       "DX   "},
      {"Esc in an item changes nothing", "NV", {"1\r", "ph", Esc}, EditItem::Mode, "CW"},
      {"an item number is rounded", "NV", {".9\r", "ph\r"}, EditItem::Mode, "PH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    std::unique_ptr<Program> program = StartEdit(fresh, ThreeQsos(), c.location);
    fresh.keyboard.type("1\r");
    Feed(fresh.keyboard, c.keys);
    // Two Esc are enough to get from the record view back to the main screen.
    fresh.keyboard.press(Esc).press(Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);

    // Read back from the log rather than from the screen, so a value that was only displayed would
    // not pass.
    std::optional<kvl::Qso> stored = StoredQso(*program, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(EditItemText(*stored, c.item), c.stored);
    // This must hold for the multiplier cases too, where the QSO's multiplier itself has changed.
    EXPECT_EQ(std::string(stored->newMultiplier ? "*" : " "), " ") << "Edit never changes the new-multiplier mark";
  }
}

// The new time is taken to lie on the day that puts it nearest the old one. From 2355 to 0003 is 8
// minutes forward, hence the next day and here the next month; from 0005 to 2358 is 7 minutes
// back, hence the day before.
TEST(EditQso, ACorrectedTimeKeepsTheQsosDayUnlessItCrossesMidnight) {
  struct Case {
    std::string time, date, typed, stored;
  };
  const std::vector<Case> cases = {
      {"1602", "20261003", "1620", "20261003"},
      {"2355", "20261031", "0003", "20261101"},
      {"0005", "20261004", "2358", "20261003"},
      // Items other than the time leave the day alone, and a QSO stored without one gets none.
      {"1602", "", "0003", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time + " to " + c.typed);
    ProgramFixture fresh;
    fresh.clock.time = {2026, 11, 2, 12, 0};  // after every QSO here, so no day is in the future
    kvl::Qso qso = MakeQso(1, "CW", " 20", "W6ABC", "SBEN", c.time, "0005");
    qso.date = DateOfText(c.date);
    // Edit has no item for the sent location, so it shows whether a rewrite carries along what the
    // screen does not offer.
    qso.sentLocation = "NV";
    std::unique_ptr<Program> program = StartEdit(fresh, {qso});
    // The call is changed after the time, so the QSO is rewritten once more and the day just
    // worked out has to survive that.
    fresh.keyboard.type("1\r").type("3\r").type(c.typed + "\r").type("4\r").type("w6abd\r");
    fresh.keyboard.press(Esc).press(Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);
    std::optional<kvl::Qso> stored = StoredQso(*program, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(TimeText(stored->time), c.typed);
    EXPECT_EQ(DateText(stored->date), c.stored);
    EXPECT_EQ(stored->sentLocation, "NV");
  }
}

// A QSO is never dated after the moment the time is corrected: the day the 12-hour rule gives
// gives way to the latest day on which the new time has passed.
TEST(EditQso, ACorrectedTimeNeverDatesTheQsoAfterThePresent) {
  struct Case {
    LocalTime now;
    // Hours added to the local clock to get the time the QSOs are logged in.
    int gmtOffset;
    std::string time, date, typed, stored;
  };
  // At 14:56 on the 3rd, 1452 corrected to 0003 would be nearest on the 4th, which has not come,
  // so it stays on the 3rd. 1500 has not passed on the 3rd either and goes back to the 2nd. The
  // two cases of 2355 to 0003 differ only in the clock: at 00:10 the new day's 0003 has passed, at
  // 00:01 it has not. In the last case 17:30 plus 8 hours is 01:30 on the 3rd, before 0200, so the
  // 2nd is right.
  const std::vector<Case> cases = {
      {{2027, 1, 3, 14, 56}, 0, "1452", "20270103", "0003", "20270103"},
      {{2027, 1, 3, 14, 56}, 0, "1452", "20270103", "1450", "20270103"},
      {{2027, 1, 3, 14, 56}, 0, "1452", "20270103", "1500", "20270102"},
      {{2026, 11, 1, 0, 10}, 0, "2355", "20261031", "0003", "20261101"},
      {{2026, 11, 1, 0, 1}, 0, "2355", "20261031", "0003", "20261031"},
      // The present is the clock with the GMT offset: 06:56 local in California is 14:56 UTC.
      {{2027, 1, 3, 6, 56}, 8, "1452", "20270103", "0003", "20270103"},
      {{2027, 1, 2, 17, 30}, 8, "0120", "20270103", "0200", "20270102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time + " to " + c.typed + " at " + std::to_string(c.now.hour) + ":" + std::to_string(c.now.minute));
    ProgramFixture fresh;
    // Set before the program starts, so that nothing it does sees another date.
    fresh.clock.time = c.now;
    kvl::Qso qso = MakeQso(1, "CW", " 20", "W6ABC", "SBEN", c.time, "0005");
    qso.date = DateOfText(c.date);
    std::unique_ptr<Program> program = StartEdit(fresh, {qso});
    // Set on the running program, since the setup written by StartEdit carries only the call and
    // the location.
    program->settings.gmtOffset = static_cast<std::int16_t>(c.gmtOffset);
    fresh.keyboard.type("1\r").type("3\r").type(c.typed + "\r");
    fresh.keyboard.press(Esc).press(Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);
    std::optional<kvl::Qso> stored = StoredQso(*program, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(TimeText(stored->time), c.typed);
    EXPECT_EQ(DateText(stored->date), c.stored);
  }
}

// Each change has to take one from the old count and add one to the new, or nothing when both are
// the same. The scores follow from 3 points for a CW QSO and 2 for a phone QSO, times the
// multipliers: after one CW QSO becomes phone, (1 x 3 + 2 x 2) x 2 = 14.
TEST(EditQso, ModeBandAndMultiplierChangesMoveTheCountsInTheTotalsFile) {
  struct Count {
    int record;
    int value;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Count> counts;              // KVL.DAT records right after the change, before leaving
    // Compared with their leading blanks, as the box aligns its figures to the right.
    std::string total, multipliers, score;  // the score box after leaving
  };
  // The first argument is the band's position, 2 for 80 m, 3 for 40 m and 4 for 20 m; the second
  // is 1 for CW and 2 for phone.
  const int cw20 = TotalsFile::BandModeRecord(4, 1), ph20 = TotalsFile::BandModeRecord(4, 2);
  const int ph40 = TotalsFile::BandModeRecord(3, 2), ph80 = TotalsFile::BandModeRecord(2, 2);
  // A county's position is also the number of its record in KVL.DAT, so these serve directly as
  // record numbers.
  const int sben = 35, lax = 19, scla = 43;  // positions in the county list
  // Before: 20 m CW 2, 40 m phone 1; SBEN 2, LAX 1; score (2 x 3 + 2) x 2 = 16.
  const std::vector<Case> cases = {
      {"CW to phone", {"1\r", "1\r", "ph\r"}, {{cw20, 1}, {ph20, 1}}, "   3", "   2", "        14"},
      {"to the same mode again", {"1\r", "1\r", "cw\r"}, {{cw20, 2}, {ph20, 0}}, "   3", "   2", "        16"},
      {"CW to phone and back",
       {"1\r", "1\r", "ph\r", "1\r", "cw\r"},
       {{cw20, 2}, {ph20, 0}},
       "   3",
       "   2",
       "        16"},
      {"40 m to 80 m", {"3\r", "2\r", "80\r"}, {{ph40, 0}, {ph80, 1}}, "   3", "   2", "        16"},
      {"to a multiplier no other QSO has",
       {"2\r", "6\r", "scla\r"},
       {{sben, 1}, {scla, 1}},
       "   3",
       "   3",
       "        24"},
      {"away from the only QSO of a multiplier",
       {"3\r", "6\r", "sben\r"},
       {{lax, 0}, {sben, 3}},
       "   3",
       "   1",
       "         8"},
      {"deleting the only QSO of a band and a multiplier",
       {"3\r", Keys::Del, "YES\r"},
       {{ph40, 0}, {lax, 0}},
       "   2",
       "   1",
       "         6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    std::unique_ptr<Program> program = StartEdit(fresh, ThreeQsos());
    // The record numbers in the cases hold only while the list keeps this order; a changed list
    // stops the test here instead of failing with puzzling counts.
    ASSERT_EQ(MultiplierNumber(program->multipliers, "SBEN"), sben);
    ASSERT_EQ(MultiplierNumber(program->multipliers, "LAX"), lax);
    ASSERT_EQ(MultiplierNumber(program->multipliers, "SCLA"), scla);
    Feed(fresh.keyboard, c.keys);
    fresh.keyboard.press(Esc).press(Esc).press(Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);
    for (const Count& count : c.counts) {
      // Read before the main screen is redrawn, so the counts are those Edit itself wrote and not
      // the result of a later reload.
      EXPECT_EQ(program->totalsFile.readValue(count.record), count.value) << "record " << count.record;
    }
    Drive(*program, RedrawMainScreen(*program));
    EXPECT_EQ(fresh.screen.text(13, 76, 4), c.total);
    EXPECT_EQ(fresh.screen.text(15, 76, 4), c.multipliers);
    EXPECT_EQ(fresh.screen.text(17, 70, 10), c.score);
  }
}

// QSO 1 goes from CW to phone, so 20 m splits into one and one while its total stays 2. The bottom
// row then has two phone QSOs, numbers 1 and 3, and one CW.
TEST(EditQso, TheScoreBoxShowsTheNewSplitOfABandAfterLeaving) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartEdit(f, ThreeQsos());
  f.keyboard.type("1\r").type("1\r").type("ph\r").press(Esc).press(Esc);
  EXPECT_EQ(Drive(*p, EditQso(EditContextOf(*p))), NextStep::MainScreenEntry);
  Drive(*p, RedrawMainScreen(*p));
  auto text = [&](int row, int col, int length) { return f.screen.text(row, col, length); };
  EXPECT_EQ(text(7, 61, 3), " 20");
  EXPECT_EQ(text(7, 65, 4), "   1") << "phone";
  EXPECT_EQ(text(7, 70, 4), "   1") << "CW";
  EXPECT_EQ(text(7, 76, 4), "   2");
  EXPECT_EQ(text(13, 65, 4), "   2");
  EXPECT_EQ(text(13, 70, 4), "   1");
}

TEST(EditQso, DeletingAQsoLowersTheTotalTheBandAndTheMultipliers) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartEdit(f, ThreeQsos());
  // One Esc is enough here, because a deletion leads back to the sequence prompt and not to the
  // record view.
  f.keyboard.type("3\r").press(Keys::Del).type("yes\r").press(Esc);
  EXPECT_EQ(Drive(*p, EditQso(EditContextOf(*p))), NextStep::MainScreenEntry);
  Drive(*p, RedrawMainScreen(*p));
  auto text = [&](int row, int col, int length) { return f.screen.text(row, col, length); };
  EXPECT_FALSE(StoredQso(*p, 3));
  EXPECT_EQ(p->log.recordCount(), 2);
  EXPECT_EQ(text(6, 61, 3), " 40");
  // A band without QSOs shows dashes where the last digits would stand, not zeros.
  EXPECT_EQ(text(6, 65, 15), "   -    -     -") << "no 40 m QSO left";
  EXPECT_EQ(text(13, 76, 4), "   2");
  // QSO 3 was the only one with LAX, so its multiplier goes with it and SBEN alone is left.
  EXPECT_EQ(text(15, 76, 4), "   1");
  // The count falls to 2 but the last number issued stays 3, so the next QSO becomes 4.
  EXPECT_EQ(p->totals.LastSeq, 3) << "a deleted number is not issued again";
}

TEST(EditQso, TheDeleteDialogTakesYesInAnyCaseAndAsksAgainForAnythingElse) {
  // The three places an answer can lead to, told apart below by the cursor's row: 8 for the
  // prompt, 18 for the record view and 19 for the dialog.
  enum class Shown { SeqPrompt, RecordView, Dialog };
  struct Case {
    const char* name;
    std::vector<Key> answer;
    bool deleted;
    Shown shown;
  };
  // An Up after YES throws the typed letters away and does not delete; only Enter sends an answer.
  const std::vector<Case> cases = {
      {"YES", {"YES\r"}, true, Shown::SeqPrompt},
      {"yes", {"yes\r"}, true, Shown::SeqPrompt},
      {"NO", {"NO\r"}, false, Shown::RecordView},
      {"no", {"no\r"}, false, Shown::RecordView},
      {"Esc", {Esc}, false, Shown::RecordView},
      {"another answer", {"Y\r"}, false, Shown::Dialog},
      {"an empty answer", {"\r"}, false, Shown::Dialog},
      {"a cursor key", {"YES", Keys::Up}, false, Shown::Dialog},
      {"another answer, then yes", {"ja\r", "yes\r"}, true, Shown::SeqPrompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    std::unique_ptr<Program> program = StartEdit(fresh, ThreeQsos());
    fresh.keyboard.type("2\r").press(Keys::Del);
    Feed(fresh.keyboard, c.answer);
    RunUntilKeysRunOut(fresh, [&] { Drive(*program, EditQso(EditContextOf(*program))); });

    const Screen& s = fresh.screen;
    EXPECT_EQ(!StoredQso(*program, 2), c.deleted);
    // The record stays on the screen behind the dialog, so only a return to the sequence prompt
    // clears it.
    EXPECT_EQ(s.text(10, 12, 7) == "1. Mode", c.shown != Shown::SeqPrompt);
    // The three underscores require an emptied field: a refused answer must not stay in it when
    // the question is asked again.
    EXPECT_EQ(s.text(19, 12, 34) == "Delete this log entry? Yes-No: ___", c.shown == Shown::Dialog);
    EXPECT_EQ(s.cursorRow(), c.shown == Shown::SeqPrompt ? 8 : c.shown == Shown::RecordView ? 18 : 19);
  }
}

TEST(EditQso, OnlyChangesOfModeBandCallOrMultiplierDropTheRecentLines) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // after the record view of QSO 1
    bool recentKept;
  };
  // What counts is which item was entered, not whether its value differs: typing the same call
  // again still drops the lines. An item left with Esc stores nothing and keeps them.
  const std::vector<Case> cases = {
      {"time", {"3\r", "1700\r"}, true},        {"received number", {"5\r", "9\r"}, true},
      {"nothing, only looked", {}, true},       {"an item left with Esc", {"4\r", "w1aw", Esc}, true},
      {"mode", {"1\r", "ph\r"}, false},         {"band", {"2\r", "40\r"}, false},
      {"call", {"4\r", "w6abd\r"}, false},      {"the same call again", {"4\r", "w6abc\r"}, false},
      {"multiplier", {"6\r", "scla\r"}, false}, {"deletion", {Keys::Del, "yes\r"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    std::unique_ptr<Program> program = StartEdit(fresh, ThreeQsos());
    // Put in by hand to give the redraw a line that it can either keep or drop.
    program->recent[0] = RecentQso{"CW", " 20", 1, "W6ABC", "1602", "0005", "SBEN"};
    std::int16_t qsoCount = program->totals.QsoCount;
    fresh.keyboard.type("1\r");
    Feed(fresh.keyboard, c.keys);
    // Enough Esc for every case; a case that is back at the sequence prompt earlier leaves the
    // spare ones unread.
    fresh.keyboard.press(Esc).press(Esc).press(Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);

    // Holds even for the deletion: Edit leaves the count in memory alone and asks for a reload,
    // which takes place at the redraw.
    EXPECT_EQ(program->totals.QsoCount, qsoCount);
    EXPECT_EQ(program->session.reopenDue(), !c.recentKept) << "a change asks the redraw to reload the totals";
    Drive(*program, RedrawMainScreen(*program));
    EXPECT_EQ(fresh.screen.text(17, 20, 5) == "W6ABC", c.recentKept);
    // A dropped line shows twelve underscores, the width of a call, so the row has to be redrawn
    // as empty and not merely lose its old text.
    EXPECT_EQ(fresh.screen.text(17, 20, 12) == std::string(12, '_'), !c.recentKept);
  }
}

// The store gives way while the operator types (closing it stands in for a failing disk):
// the failure is reported, the record view shows what is stored, and nothing is booked.
TEST(EditQso, ARewriteOrDeletionThatFailsIsReportedAndNotBooked) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    // Falls while the new value or the answer is being typed: the record has been found and shown
    // by then, but the Enter that would store the change is still to come.
    int failFromRead;  // the store fails from this key on
    std::string message;
  };
  const std::vector<Case> cases = {
      {"rewrite", {"1\r", "1\r", "ph\r"}, 5, "QSO not changed: "},
      {"deletion", {"1\r", Keys::Del, "yes\r"}, 4, "QSO not deleted: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartEdit(f, ThreeQsos());
    const std::int16_t qsoCount = p->totals.QsoCount;
    std::vector<std::string> messages;
    std::optional<std::string> viewAfterFailure;
    // Looks at the screen before each key is read, which is what the operator sees at that moment.
    // Row 24 is collected while it holds the failure message; the first read after that takes the
    // mode row, once.
    f.keyboard.beforeRead = [&](int read) {
      if (read == c.failFromRead) p->log.close();
      if (f.screen.rowText(24).starts_with(c.message)) {
        messages.push_back(f.screen.rowText(24));
      } else if (!messages.empty() && !viewAfterFailure) {
        viewAfterFailure = f.screen.text(10, 12, 20);
      }
    };
    Feed(f.keyboard, c.keys);
    // The Return answers the failure message; the two Esc then leave from the record view.
    Feed(f.keyboard, {"\r", Esc, Esc});
    EXPECT_EQ(Drive(*p, EditQso(EditContextOf(*p))), NextStep::MainScreenEntry);

    // Stops the test if no message came, since the lines below take the first one apart.
    ASSERT_EQ(messages.size(), 1u);
    // Both beginnings, "QSO not changed: " and "QSO not deleted: ", are 17 characters long, so the
    // reason starts at the same place in either case.
    EXPECT_EQ(messages[0].substr(17, 19), "the log is not open");
    EXPECT_EQ(messages[0].substr(59, 17), "Return to recover");
    EXPECT_EQ(viewAfterFailure, "1. Mode.......... CW") << "the record as stored";
    EXPECT_EQ(p->totals.QsoCount, qsoCount) << "nothing changed, so nothing is reloaded";
    // The 20 m counts in KVL.DAT must still be two CW and no phone: they may move only once the
    // store has taken the change.
    EXPECT_EQ(p->totalsFile.readValue(TotalsFile::BandModeRecord(4, 1)), 2);
    EXPECT_EQ(p->totalsFile.readValue(TotalsFile::BandModeRecord(4, 2)), 0);
  }
}

TEST(EditQso, AClosedLogIsReportedInsteadOfEdited) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartEdit(f, ThreeQsos());
  p->log.close();
  // Closed for good: the key that needs the log tries it again, and KVL.DAT is no file.
  p->totalsFile.close();
  // The file has to go before a directory can take its name. With a directory there KVL.DAT cannot
  // be opened as a file, so the new try fails as well.
  std::filesystem::remove(f.file("KVL.DAT"));
  std::filesystem::create_directory(f.file("KVL.DAT"));
  // No keys are queued, so the run stops at the first key asked for, with the message still on the
  // screen.
  RunUntilKeysRunOut(f, [&] { Drive(*p, EditQso(EditContextOf(*p))); });
  auto text = [&](int row, int col, int length) { return f.screen.text(row, col, length); };
  EXPECT_EQ(text(24, 1, 19), "The log is not open");
  EXPECT_EQ(text(24, 60, 17), "Return to recover");
  // The sequence prompt must not be drawn at all while there is no log to search.
  EXPECT_NE(text(8, 12, 10), "Edit Seq #");
}

}  // namespace
}  // namespace kvl::test
