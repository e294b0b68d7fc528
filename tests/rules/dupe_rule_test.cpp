// The base call and the dupe check over a real log: which records it meets, what it reports,
// the location it offers, and that the look-up leaves the log's position alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/shared_change.h"
#include "data/station_call.h"
#include "rules/dupe_rule.h"
#include "rules/location_dupe.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// The cut compares character codes, so blank (32), "-" (45), "." (46), "/" (47) and control
// characters all end the base call, while ":" (58) stays in it. The byte C4 must count as 196:
// read as a signed char it would be negative and would cut the call. What stands before the cut is
// kept whatever it is, so "VE3/N0CALL" gives "VE3" and "/M" gives an empty base.
TEST(BaseCall, CutsAtTheFirstCharacterOfCode47OrLess) {
  // The calls with a hex escape are written as two literals because an escape takes every hex
  // digit that follows it: in one literal, the A and B of the call would become part of the
  // escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"N0CALL", "N0CALL"},
      {"N0CALL/M", "N0CALL"},
      {"N0CALL/P/QRP", "N0CALL"},
      {"N0CALL      ", "N0CALL"},
      {"N0CALL-1", "N0CALL"},
      {"N0CALL.X", "N0CALL"},
      {"VE3/N0CALL", "VE3"},
      {"/M", ""},
      {"", ""},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},  // a stored call filling all 12 columns is its own base
      {"K6AB:C", "K6AB:C"},
      {"K6\x01"
       "AB",
       "K6"},
      {"K6\xC4"
       "AB",
       "K6\xC4"
       "AB"},
  };
  for (const auto& [call, base] : cases) EXPECT_EQ(BaseCall(call), base) << '"' << call << '"';
}

// Builds a QSO from texts as the log writes them. The band must be in its stored form of three
// columns, as in " 20" or "  2", and the multiplier becomes the location. Fields not set here,
// such as the position and the uuid, keep their defaults.
Qso Record(int seq, std::string_view mode, std::string_view band, std::string_view call, std::string_view multiplier,
           std::string_view gmt = "1600", std::string_view number = "0001") {
  Qso q;
  q.seq = seq;
  q.mode = ModeOfText(mode);
  q.band = BandOfText(band);
  q.time = TimeOfText(gmt);
  q.call = call;
  q.number = NumberOfText(number);
  q.location = multiplier;
  return q;
}

// The station's QSOs as the entry line reads them for the rules.
LoggedStation Logged(LogStore& log, std::string_view call) {
  // The read result goes along with the QSOs, so that the check can tell a log without the station
  // from a log that could not be read.
  LogStore::QsoList found = log.stationQsos(StationCall(call));
  return {std::move(found.qsos), log.sharedPosition(), std::move(found.read)};
}

// Gives each test an empty log in a directory of its own. If the log can't be created, the fatal
// assertion in SetUp keeps the test body from running.
class DupeCheck : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log.create(dir / "KVL.MDB").ok()); }
  // A failed assertion here leaves only this helper: the test is marked as failed but goes on with
  // the QSOs stored so far.
  void logQsos(const std::vector<Qso>& qsos) {
    for (const Qso& qso : qsos) ASSERT_TRUE(log.insert(qso).ok());
  }
  // The same typed call serves the look-up and the comparison, designation included, so the tests
  // pass "N0CALL/M" just as an operator would type it.
  DupeResult check(std::string_view call, std::string_view mode, std::string_view band) {
    return CheckDupe(Logged(log, call), call, mode, band);
  }

  // The directory is declared before the log because members are destroyed in reverse order: the
  // log goes first, while its directory object still exists.
  TempDir dir;
  LogStore log;
};

// One log, one typed call and what the check must say of it. The cases without a dupe leave
// dupeSeq empty, and it is not compared for them.
struct DupeCase {
  const char* name;
  std::vector<Qso> logged;
  std::string call, mode, band;
  bool dupe;
  std::string dupeSeq;  // Seq of the duplicate found
  // No value means that no location is offered, which differs from offering an empty one.
  std::optional<std::string> defaultLocation;
};

// A location is offered from the first record of the scan, unless that record is itself the
// duplicate. The scan doesn't follow Seq: with W6XYZ/M in ALA as Seq 1 and W6XYZ in SCLA as Seq 2,
// the plain call comes first and SCLA is offered. A dupe can still bring a location: N0CALL on 40
// phone matches Seq 3, but the scan began at Seq 1, so SCLA comes with it.
TEST(DupeCheckCases, FindsTheStationByBaseCallOnTheSameBandAndMode) {
  const std::vector<DupeCase> cases = {
      {"the same call, band and mode",
       {Record(1, "CW", " 20", "N0CALL", "SCLA")},
       "N0CALL",
       "CW",
       " 20",
       true,
       "0001",
       std::nullopt},
      {"a /M designation is the same station",
       {Record(1, "CW", " 20", "N0CALL", "SCLA")},
       "N0CALL/M",
       "CW",
       " 20",
       true,
       "0001",
       std::nullopt},
      {"a logged /M designation is the same station",
       {Record(1, "CW", " 20", "N0CALL/M", "SCLA")},
       "N0CALL",
       "CW",
       " 20",
       true,
       "0001",
       std::nullopt},
      {"another band is no dupe but offers the location",
       {Record(1, "CW", " 20", "N0CALL", "SCLA")},
       "N0CALL",
       "CW",
       " 40",
       false,
       "",
       "SCLA"},
      {"another mode is no dupe", {Record(1, "CW", " 20", "N0CALL", "ALA")}, "N0CALL", "PH", " 20", false, "", "ALA"},
      {"a longer call is another station",
       {Record(1, "CW", " 20", "N0CALL", "SCLA"), Record(2, "CW", " 20", "N0CALLB", "ALA")},
       "N0CALLA",
       "CW",
       " 20",
       false,
       "",
       std::nullopt},
      {"a shorter call is another station",
       {Record(1, "CW", " 20", "N0CALLA", "SCLA")},
       "N0CALL",
       "CW",
       " 20",
       false,
       "",
       std::nullopt},
      {"the scan passes other records of the base call",
       {Record(1, "CW", " 20", "N0CALL", "SCLA"), Record(2, "CW", " 40", "N0CALL/P", "ALA"),
        Record(3, "PH", " 40", "N0CALL/M", "KERN")},
       "N0CALL",
       "PH",
       " 40",
       true,
       "0003",
       "SCLA"},
      {"the first record of the scan is the duplicate: no location",
       {Record(1, "PH", " 40", "W6XYZ", "SCLA"), Record(2, "CW", " 20", "W6XYZ", "ALA")},
       "W6XYZ",
       "PH",
       " 40",
       true,
       "0001",
       std::nullopt},
      {"only the first record of the scan gives the location",
       {Record(1, "CW", " 20", "W6XYZ/M", "ALA"), Record(2, "PH", " 40", "W6XYZ", "SCLA")},
       "W6XYZ",
       "CW",
       " 10",
       false,
       "",
       "SCLA"},
      {"a DX location is offered like any other",
       {Record(1, "CW", " 20", "DL1ABC", "DX")},
       "DL1ABC",
       "PH",
       " 20",
       false,
       "",
       "DX"},
      {"a call past every logged one",
       {Record(1, "CW", " 20", "K6AA", "SCLA")},
       "ZZ9ZZ",
       "CW",
       " 20",
       false,
       "",
       std::nullopt},
      {"a call filling all twelve columns",
       {Record(1, "CW", "  2", "ABCDEFGHIJKL", "SF")},
       "ABCDEFGHIJKL",
       "CW",
       "  2",
       true,
       "0001",
       std::nullopt},
  };
  for (const DupeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh log, since a QSO left by an earlier case could turn up as a dupe or
    // as the location of a later one.
    TempDir caseDir;
    LogStore caseLog;
    ASSERT_TRUE(caseLog.create(caseDir / "KVL.MDB").ok());
    for (const Qso& qso : c.logged) ASSERT_TRUE(caseLog.insert(qso).ok());
    const DupeResult result = CheckDupe(Logged(caseLog, c.call), c.call, c.mode, c.band);
    EXPECT_EQ(result.dupe, c.dupe);
    EXPECT_EQ(result.defaultLocation, c.defaultLocation);
    if (c.dupe) {
      EXPECT_EQ(result.seq, c.dupeSeq);
    }
    // Asserted for the cases without a match as well: finding nothing is a good answer, not a
    // failed read.
    EXPECT_TRUE(result.read);
  }
}

TEST_F(DupeCheck, SavesTheColumnsOfTheDuplicateForTheMessage) {
  // The K6AA record has other values in every column, so a result filled from the wrong record
  // would show.
  logQsos({Record(42, "CW", " 20", "N0CALL", "SCLA", "1712", "0038"), Record(43, "PH", " 20", "K6AA", "ALA")});
  const DupeResult result = check("N0CALL/M", "CW", " 20");
  ASSERT_TRUE(result.dupe);
  EXPECT_EQ(result.gmt, "1712");
  EXPECT_EQ(result.seq, "0042");
  EXPECT_EQ(result.number, "0038");
}

// The look-up reads values of its own: a walk the operator stands in goes on where it stood.
TEST_F(DupeCheck, LeavesAWalkOfTheLogAlone) {
  // Band order and Seq order are opposite here: the walk starts at Seq 2 on 20 and then steps to
  // Seq 1 on 40. The look-up for AA1AA reads the record the walk has already left.
  logQsos({Record(2, "CW", " 20", "AA1AA", "SCLA"), Record(1, "CW", " 40", "ZZ1ZZ", "ALA")});
  LogStore::QsoCursor byBand = log.walk(LogOrder::Band);
  log.next(byBand);
  // The result is dropped on purpose; only the effect of the look-up on the open walk matters.
  check("AA1AA", "CW", " 20");
  ASSERT_FALSE(byBand.atEnd());
  EXPECT_EQ(SeqText(byBand.qso().seq), "0001");
  log.next(byBand);
  EXPECT_TRUE(byBand.atEnd());
  // The walk ended because the records ran out, not because a read failed.
  EXPECT_TRUE(byBand.read());
}

// A closed log gives the same "no dupe, no location" as a new station does; only read, here false,
// tells the two apart.
TEST_F(DupeCheck, AClosedLogFindsNothing) {
  log.close();
  const DupeResult result = check("N0CALL", "CW", " 20");
  EXPECT_FALSE(result.dupe);
  EXPECT_FALSE(result.defaultLocation);
  EXPECT_FALSE(result.read);
}

// The station's home location picks the wording. CA and the county SCLA both count as in state and
// get the time, number and Seq of the earlier QSO. NV, and a station with no location set, get the
// warning, which repeats the call as typed, "/M" included, and uses none of those details.
TEST(DupeMessage, InStateGivesTheDetailsOutOfStateNamesTheTypedCall) {
  DupeResult dupe;
  dupe.dupe = true;
  dupe.gmt = "1712";
  dupe.seq = "0042";
  dupe.number = "0038";
  EXPECT_EQ(DupeMessage(DetermineHomeLocation("CA"), dupe, "N0CALL"),
            "Dupe! (worked at 1712, Seq 0042, His nbr 0038). PgUp to see log entry.");
  EXPECT_EQ(DupeMessage(DetermineHomeLocation("SCLA"), dupe, "N0CALL"),
            "Dupe! (worked at 1712, Seq 0042, His nbr 0038). PgUp to see log entry.");
  EXPECT_EQ(DupeMessage(DetermineHomeLocation("NV"), dupe, "N0CALL/M"),
            "*** Warning - this is a dupe (unless N0CALL/M has changed location)! ");
  EXPECT_EQ(DupeMessage(DetermineHomeLocation(""), dupe, "K6AA"),
            "*** Warning - this is a dupe (unless K6AA has changed location)! ");
}

// At a position of a shared log a number names a QSO only with the position that gave it: the
// other position's QSO is stored as the feed stores it, with its Position.
TEST_F(DupeCheck, ADupeWorkedAtAnotherPositionIsNamedWithItsPosition) {
  ASSERT_TRUE(log.shareAs(2).ok());
  // This position's own QSO takes Seq 37 too, so "0037" alone would fit two records once the other
  // position's QSO has arrived.
  logQsos({Record(37, "CW", " 20", "N6OWN", "SCLA", "1650")});
  SharedChange arrived;
  arrived.uuid = "7f1c2a9e-0000-4000-8000-000000000037";
  arrived.position = 1;
  arrived.number = 1;
  arrived.qso = Record(37, "CW", " 20", "N6XYZ", "SCLA", "1702", "0012");
  // The QSO carries the same position and uuid as the change that brings it, so the stored record
  // still says where it was worked.
  arrived.qso->position = 1;
  arrived.qso->uuid = arrived.uuid;
  ASSERT_TRUE(log.applyChanges(std::vector{arrived}).ok());

  const DupeResult dupe = check("N6XYZ/M", "CW", " 20");
  ASSERT_TRUE(dupe.dupe);
  EXPECT_EQ(DupeMessage(DetermineHomeLocation("SCLA"), dupe, "N6XYZ/M"),
            "Dupe! (worked at 1702, Seq 1-0037, His nbr 0012). PgUp to see log entry.");
  // Both QSOs are Seq 37 on the same band and mode. Only the one from position 1 gets the "1-"
  // prefix, because this log is position 2.
  EXPECT_EQ(check("N6OWN", "CW", " 20").seq, "0037") << "this position's own QSO keeps its number alone";

  // The location dupe check goes its own way to a message, through LocationsWorked and
  // FirstWorked, and has to name the QSO by the same "1-0037" as the base call check.
  const StationLocations worked = LocationsWorked(Logged(log, "N6XYZ"), "N6XYZ", "CW", " 20");
  const std::optional<WorkedLocation> earlier = FirstWorked(worked, {"SCLA"});
  ASSERT_TRUE(earlier);
  EXPECT_EQ(LocationDupeMessage(*earlier), "Dupe of Seq 1-0037 (1702) in SCLA. Enter it again to log it all the same.");
}

}  // namespace
}  // namespace kvl::test
