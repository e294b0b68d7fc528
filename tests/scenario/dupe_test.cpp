// The dupe warning on the entry line: the lookup by base call, the two messages, the location
// offered from an earlier QSO, and the ways on once the warning stands (logging it, Left,
// the completion path and the PgUp lookup).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"

namespace kvl::test {
namespace {

using KeyList = std::vector<Key>;

// Columns on screen row 16, where the entry line stands. The call field takes twelve cells from
// column 20, which is why the tests read text(16, CallCol, 12).
constexpr int CallCol = 20, NumberCol = 39, LocationCol = 44;

// Builds a log record from the texts a listing would show. Bands are padded to three characters ("
// 20"), although the operator types just 20. The defaults for time and number serve the cases that
// don't look at them.
kvl::Qso Logged(int seq, const std::string& mode, const std::string& band, const std::string& call,
                const std::string& mult, const std::string& gmt = "1602", const std::string& number = "0001") {
  kvl::Qso r;
  r.seq = seq;
  r.mode = ModeOfText(mode);
  r.band = BandOfText(band);
  r.time = TimeOfText(gmt);
  r.call = call;
  r.number = NumberOfText(number);
  r.location = mult;
  return r;
}

// The arguments go in unchanged, so pass them as the screen shows them: a record with seq 42 needs
// "0042" here.
std::string InState(const std::string& gmt, const std::string& seq, const std::string& number) {
  return "Dupe! (worked at " + gmt + ", Seq " + seq + ", His nbr " + number + "). PgUp to see log entry.";
}

// Takes the call as typed, suffix included, not the base call. The text ends in a blank, so
// comparisons with messageLine() need TrimRight on it.
std::string OutOfState(const std::string& call) {
  return "*** Warning - this is a dupe (unless " + call + " has changed location)! ";
}

// The entry line of station N7XX in `station` over a log that already holds `logged`.
class LoggedBefore {
 public:
  // Starts the program twice: one run puts the QSOs into the log and is destroyed at the end of
  // its scope, the next is the one under test. The setup must be written before either start.
  LoggedBefore(const std::string& station, const std::vector<kvl::Qso>& logged) {
    f.writeSetup("N7XX", station);
    {
      std::unique_ptr<Program> seed = f.startProgram();
      for (const kvl::Qso& qso : logged) EXPECT_TRUE(seed->log.insert(qso).ok());
    }
    // Without KVL.DAT the open step counts the seeded QSOs from the log.
    std::filesystem::remove(f.file("KVL.DAT"));
    // Starting may already have rung the fixture's screen, so the count is taken here and bells()
    // reports only what came later.
    p = f.startProgram();
    bellsAtStart = f.screen.bellCount();
  }

  // Queues all keys first and then runs the entry line until it asks for one more. The exception
  // is the expected end; screen and program state stay as they were at that moment for the checks.
  void typeUntilWaiting(const KeyList& keys) {
    for (const Key& key : keys) {
      // A key that begins with a zero character goes in whole through press; other strings, such
      // as "n0call\r", are text for type. The empty test keeps key[0] from being read on an empty
      // key.
      if (!key.empty() && key[0] == '\0') {
        f.keyboard.press(key);
      } else {
        f.keyboard.type(key);
      }
    }
    // With no Esc supplied after the script, the read past the last key throws rather than backing
    // out of the line.
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
  }

  int bells() const { return f.screen.bellCount() - bellsAtStart; }
  // The cursor's column while it is on the entry line, otherwise the row negated: a cursor on row
  // 24 gives -24, which no expected column can match.
  int waitingAt() const { return f.screen.cursorRow() == 16 ? f.screen.cursorCol() : -f.screen.cursorRow(); }
  std::string messageLine() const { return TrimRight(f.screen.rowText(24)); }

  ProgramFixture f;
  // Declared after f, so the program is destroyed before the fixture it runs on.
  std::unique_ptr<Program> p;
  int bellsAtStart = 0;
};

TEST(DupeCheck, TheLookupByBaseCallOnThisBandAndMode) {
  struct Case {
    const char* name;
    std::string station;
    std::vector<kvl::Qso> logged;
    KeyList keys;         // mode, band and call
    std::string message;  // row 24 in the number field; empty: none
    std::string offered;  // the location shown dimmed at column 44; empty: none
  };
  // The two cases with two records turn on scan order. An entry on 40 phone after 20 CW (SCLA) and
  // 40 phone (LAX) warns and offers SCLA, from the first record; with the records swapped, the
  // first is itself the duplicate and nothing is offered.
  const std::vector<Case> cases = {
      {"an empty log looks nothing up", "NV", {}, {"c\r", "20\r", "n0call\r"}, "", ""},
      {"the same base call with /M is a dupe",
       "NV",
       {Logged(1, "CW", " 20", "N0CALL", "SCLA")},
       {"c\r", "20\r", "n0call/m\r"},
       OutOfState("N0CALL/M"),
       ""},
      {"another band is no dupe and offers the location",
       "NV",
       {Logged(1, "CW", " 20", "N0CALL", "SCLA")},
       {"c\r", "40\r", "n0call\r"},
       "",
       "SCLA"},
      {"another mode is no dupe either",
       "NV",
       {Logged(1, "CW", " 20", "N0CALL", "SCLA")},
       {"p\r", "20\r", "n0call\r"},
       "",
       "SCLA"},
      {"N0CALLA after N0CALL is another station",
       "NV",
       {Logged(1, "CW", " 20", "N0CALL", "SCLA")},
       {"c\r", "20\r", "n0calla\r"},
       "",
       ""},
      {"N0CALL before N0CALLA: the scan stops at the other base call",
       "NV",
       {Logged(1, "CW", " 20", "N0CALLA", "SCLA")},
       {"c\r", "20\r", "n0call\r"},
       "",
       ""},
      {"in state: the details of the earlier QSO",
       "CA",
       {Logged(42, "CW", " 20", "W6ABC", "AZ", "1712", "0038")},
       {"c\r", "20\r", "w6abc\r"},
       InState("1712", "0042", "0038"),
       ""},
      {"out of state: the call as entered, suffix and all",
       "NV",
       {Logged(1, "CW", " 20", "W6ABC", "LAX")},
       {"c\r", "20\r", "w6abc/p\r"},
       OutOfState("W6ABC/P"),
       ""},
      {"worked on 20 CW and 40 phone, entered on 40 phone: the first record gives the location",
       "NV",
       {Logged(1, "CW", " 20", "N0CALL", "SCLA"), Logged(2, "PH", " 40", "N0CALL", "LAX")},
       {"p\r", "40\r", "n0call\r"},
       OutOfState("N0CALL"),
       "SCLA"},
      {"the first record of the scan is the duplicate: no location",
       "NV",
       {Logged(1, "PH", " 40", "N0CALL", "LAX"), Logged(2, "CW", " 20", "N0CALL", "SCLA")},
       {"p\r", "40\r", "n0call\r"},
       OutOfState("N0CALL"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log and program for each case, so no bell, message or QSO carries over.
    LoggedBefore e(c.station, c.logged);
    e.typeUntilWaiting(c.keys);
    // Fatal on purpose of the later checks: they read the state in the number field. A failure
    // here ends the whole test, so the remaining cases do not run.
    ASSERT_EQ(e.waitingAt(), NumberCol);
    EXPECT_EQ(e.messageLine(), TrimRight(c.message));
    EXPECT_EQ(e.bells(), c.message.empty() ? 0 : 1);
    if (!c.message.empty()) {
      EXPECT_EQ(e.f.screen.cell(24, 1).fg, 15);
      EXPECT_EQ(e.f.screen.cell(24, 1).bg, 0);
    }
    EXPECT_EQ(TrimRight(e.f.screen.text(16, LocationCol, 12)), c.offered);
    if (!c.offered.empty()) {
      EXPECT_EQ(e.f.screen.cell(16, LocationCol).fg, 7) << "offered, so dimmed";
    }
    // The flag must agree with the message in both directions, also where only a location is
    // offered.
    EXPECT_EQ(e.p->entry.dupe, !c.message.empty());
  }
}

// The same start is run twice, since each run ends where its keys do: the first stops in the
// location field to see the warning, the second goes on to store the QSO.
TEST(DupeCheck, TheWarningComesBackAfterTheNumberAndTheDupeIsLoggedLikeAnyQso) {
  LoggedBefore e("NV", {Logged(1, "CW", " 20", "N0CALL", "SCLA")});
  e.typeUntilWaiting({"c\r", "20\r", "n0call\r", "5\r"});
  EXPECT_EQ(e.waitingAt(), LocationCol);
  EXPECT_EQ(e.messageLine(), TrimRight(OutOfState("N0CALL")));
  EXPECT_EQ(e.bells(), 2) << "once for the call, again for the number";

  LoggedBefore logged("NV", {Logged(1, "CW", " 20", "N0CALL", "SCLA")});
  logged.typeUntilWaiting({"c\r", "20\r", "n0call\r", "5\r", "lax\r"});
  // One seeded QSO and the one just typed. Both are on 20 CW, so the band and mode counter below
  // also reads 2.
  EXPECT_EQ(logged.p->totals.QsoCount, 2);
  EXPECT_EQ(logged.p->totals.BandModeCount[4][1], 2);
  EXPECT_EQ(logged.f.screen.text(17, CallCol, 6), "N0CALL");
  EXPECT_EQ(logged.messageLine(), "") << "the next QSO's call field clears the warning";
}

// Left clears the whole warning state: the call field is empty again, the message is gone and the
// dupe flag is off.
TEST(DupeCheck, LeftInTheNumberFieldGoesBackToTheCallWhileTheWarningStands) {
  LoggedBefore e("NV", {Logged(1, "CW", " 20", "N0CALL", "SCLA")});
  e.typeUntilWaiting({"c\r", "20\r", "n0call\r", Keys::Left});
  EXPECT_EQ(e.waitingAt(), CallCol);
  EXPECT_EQ(e.f.screen.text(16, CallCol, 12), "____________");
  EXPECT_EQ(e.messageLine(), "");
  EXPECT_FALSE(e.p->entry.dupe);
}

// The bare CR leaves the call empty, so number and location are filled in first and the call comes
// last. Only then can the dupe be found, and the line stops at the location instead of storing.
TEST(DupeCheck, ADupeCallFilledInLastOffersTheLocationFieldAgain) {
  LoggedBefore e("NV", {Logged(1, "CW", " 20", "N0CALL", "SCLA")});
  e.typeUntilWaiting({"c\r", "20\r", "\r", "5\r", "lax\r", "n0call\r"});
  EXPECT_EQ(e.waitingAt(), LocationCol) << "the operator confirms the location of a dupe";
  EXPECT_EQ(e.p->totals.QsoCount, 1) << "not stored yet";
  EXPECT_EQ(e.messageLine(), TrimRight(OutOfState("N0CALL")));

  LoggedBefore stored("NV", {Logged(1, "CW", " 20", "N0CALL", "SCLA")});
  // The extra CR accepts the location as it stands, which stores the QSO: one seeded plus this one
  // makes 2.
  stored.typeUntilWaiting({"c\r", "20\r", "\r", "5\r", "lax\r", "n0call\r", "\r"});
  EXPECT_EQ(stored.p->totals.QsoCount, 2);
  EXPECT_EQ(stored.f.screen.text(17, LocationCol, 5), "LAX  ") << "the location typed for this QSO";
}

// The same keys as for the late dupe, but the earlier QSO is on 40 m. With no warning to confirm,
// the QSO is stored without a further CR.
TEST(DupeCheck, ANonDupeCallFilledInLastKeepsTheTypedLocation) {
  LoggedBefore e("NV", {Logged(1, "CW", " 40", "N0CALL", "SCLA")});
  e.typeUntilWaiting({"c\r", "20\r", "\r", "5\r", "lax\r", "n0call\r"});
  EXPECT_EQ(e.p->totals.QsoCount, 2) << "stored at once";
  EXPECT_EQ(e.f.screen.text(17, LocationCol, 5), "LAX  ") << "not the SCLA given on 40 m";
}

// PgUp runs the lookup listing, which draws over the screen and reads other QSOs; the entry
// line must come back as it was. The listing's calls are read where it waits for CR.
class PgUpLookup : public ::testing::Test {
 protected:
  // W6ABC is the call looked up; K6XYZ is there to show that the listing leaves other stations
  // out. The hook runs before each key is read, while the listing is still on the screen.
  PgUpLookup()
      : e("CA", {Logged(42, "CW", " 20", "W6ABC", "AZ", "1712", "0038"),
                 Logged(43, "PH", " 40", "K6XYZ", "NV", "1800", "0099")}) {
    e.f.keyboard.beforeRead = [this](int) { noteListing(); };
  }

  void noteListing() {
    const Screen& s = e.f.screen;
    // Any read without the prompt is ignored. Each read with it appends the rows again, so an
    // expected list of one call also means that the listing waited for a single key.
    if (s.text(ListingPromptRow, 12, 16) != "Search completed") return;
    for (int row = FirstListingRow; row <= LastListingRow; ++row) {
      const std::string call = TrimRight(s.text(row, ListingCallCol, 12));
      if (!call.empty()) lookedUp.push_back(call);
    }
  }

  static constexpr int ListingPromptRow = 20, FirstListingRow = 5, LastListingRow = 18, ListingCallCol = 34;

  // Holds only for W6ABC entered on 20 CW, as it expects that band and the dupe message. The next
  // sequence number is 44, following the seeded 43, and the time is this QSO's own 1602, not the
  // 1712 of the earlier one.
  void expectLineRestored() {
    const Screen& s = e.f.screen;
    EXPECT_EQ(lookedUp, std::vector<std::string>{"W6ABC"});
    EXPECT_EQ(s.text(1, 21, 30), "Marovel Contest Logging System");
    EXPECT_EQ(s.text(23, 10, 9), "         ") << "the listing is gone";
    EXPECT_EQ(s.text(16, 4, 2), "CW");
    EXPECT_EQ(s.text(16, 9, 3), " 20");
    EXPECT_EQ(s.text(16, 14, 4), "  44");
    EXPECT_EQ(s.text(16, CallCol, 12), "W6ABC       ");
    EXPECT_EQ(s.text(16, 34, 4), "1602");
    EXPECT_EQ(e.messageLine(), InState("1712", "0042", "0038")) << "from the values saved with the dupe";
  }

  LoggedBefore e;
  std::vector<std::string> lookedUp;
};

TEST_F(PgUpLookup, FromTheNumberFieldInputGoesOnAtTheNumber) {
  // The 12 has no CR, so it is unfinished when PgUp comes. Afterwards the cursor is at the field's
  // first column, not two cells further on.
  e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12", Keys::PgUp, "\r"});
  expectLineRestored();
  EXPECT_EQ(e.waitingAt(), NumberCol);
  EXPECT_EQ(e.bells(), 2) << "the warning sounds again with the restored line";
}

TEST_F(PgUpLookup, FromTheLocationFieldTheNumberComesBack) {
  // Here the number was finished with CR and must return as 0012, while the single letter typed in
  // the location leaves the cursor at that field's start.
  e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12\r", "a", Keys::PgUp, "\r"});
  expectLineRestored();
  EXPECT_EQ(e.waitingAt(), LocationCol);
  EXPECT_EQ(e.f.screen.text(16, NumberCol, 4), "0012");
}

TEST_F(PgUpLookup, FromTheTimeFieldInputGoesOnAtTheNumber) {
  // On 40 m there is no warning, so Left does not go back to an emptied call field as it does for
  // a dupe. The lookup still lists W6ABC, which was worked on 20 m.
  e.typeUntilWaiting({"c\r", "40\r", "w6abc\r", Keys::Left, Keys::PgUp, "\r"});
  EXPECT_EQ(lookedUp, std::vector<std::string>{"W6ABC"});
  EXPECT_EQ(e.waitingAt(), NumberCol);
  EXPECT_EQ(e.f.screen.text(16, CallCol, 12), "W6ABC       ");
  EXPECT_EQ(e.messageLine(), "") << "no dupe on 40 m CW";
}

TEST_F(PgUpLookup, TheQsoIsStoredAfterwardsAsTyped) {
  e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12\r", Keys::PgUp, "\r", "az\r"});
  // Two seeded QSOs and this one: the lookup in between must neither lose the typed values nor
  // keep the dupe from being stored.
  EXPECT_EQ(e.p->totals.QsoCount, 3);
  EXPECT_EQ(e.f.screen.text(17, CallCol, 5), "W6ABC");
  EXPECT_EQ(e.f.screen.text(17, NumberCol, 4), "0012");
  EXPECT_EQ(e.f.screen.text(17, LocationCol, 3), "AZ ");
}

}  // namespace
}  // namespace kvl::test
