// The ADIF export of the contest entry, read back field by field by its lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_files/adif_export.h"
#include "contest_files/adif_reader.h"
#include "contest_files/cabrillo_fixture_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// One record as a logbook imports it, behind the program's own header.
AdifFields ImportedRecord(const StationSettings& station, const kvl::Qso& qso, const QsoDate& date) {
  // The header goes in front because the reader reports an error for a file that starts with a tag
  // or has no end of header.
  const AdifFile file = ReadAdif(CrLfText({AdifHeader(), AdifRecord(station, qso, date)}));
  EXPECT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; the
  // next line therefore guards front() against an empty list.
  EXPECT_EQ(file.records.size(), 1u);
  return file.records.empty() ? AdifFields{} : file.records.front();
}

// The same day as EntryStation's default start date, "10/03/26".
const QsoDate October3 = CalendarDay(2026, 10, 3);

// The six bytes of CALL are K, 6, <, X, > and X, so the reader must not stop at the inner
// brackets. The lower-case tags must come back in upper case, the type "N" must be ignored, and
// the blank before the first tag stays part of the header text.
TEST(AdifReader, TakesEachFieldByItsLength) {
  const AdifFile file = ReadAdif("free text <ADIF_VER:5>3.1.4 <eoh>\r\n<CALL:6>K6<X>X <srx:2:N>12<EOR>\r\n");
  EXPECT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
  EXPECT_EQ(file.headerText, "free text ");
  EXPECT_EQ(file.header, (AdifFields{{"ADIF_VER", "3.1.4"}}));
  ASSERT_EQ(file.records.size(), 1u);
  EXPECT_EQ(file.records[0], (AdifFields{{"CALL", "K6<X>X"}, {"SRX", "12"}}));
}

// Each text has to give at least one error; which one is not checked. In the second case the
// length 4 takes K6XX and leaves an X where the next tag should start.
TEST(AdifReader, RefusesMiscountedAndUnendedFields) {
  const std::vector<std::string> cases = {
      "<EOH><CALL:4>K6XX<EOR>",          // no header text
      "h <EOH>\r\n<CALL:4>K6XXX <EOR>",  // text between fields
      "h <EOH>\r\n<CALL:3>K6XX<EOR>",    // one byte left between fields
      "h <EOH>\r\n<CALL:x>K6XX<EOR>",    // no length
      "h <EOH>\r\n<CALL:4>K6XX",         // no <EOR>
      "h <CALL:4>K6XX<EOR>",             // no <EOH>
      "h <EOH>\r\n<CALL:40>K6XX<EOR>",   // past the end
  };
  for (const std::string& text : cases) EXPECT_FALSE(ReadAdif(text).errors.empty()) << text;
}

TEST(AdifExport, BandAndModeFields) {
  // The log's band is three characters wide, padded with blanks on the left, and the expected ADIF
  // name has no padding: "  6" becomes "6M".
  const std::vector<std::pair<std::string, std::string>> bands = {
      {"160", "160M"}, {" 80", "80M"}, {" 40", "40M"}, {" 20", "20M"},
      {" 15", "15M"},  {" 10", "10M"}, {"  6", "6M"},  {"  2", "2M"},
  };
  for (const auto& [band, adif] : bands) {
    // The index on the returned map gives an empty string for a missing field, so a lost BAND
    // shows up as a failed comparison.
    EXPECT_EQ(ImportedRecord(EntryStation(), MakeQso(1, "CW", band, "K6XX", "CA", "1602", "0012"), October3)["BAND"],
              adif);
  }
  // Phone is the mode whose name changes, from PH in the log to SSB in ADIF.
  const std::vector<std::pair<std::string, std::string>> modes = {{"CW", "CW"}, {"PH", "SSB"}};
  for (const auto& [mode, adif] : modes) {
    EXPECT_EQ(ImportedRecord(EntryStation(), MakeQso(1, mode, " 40", "K6XX", "CA", "1602", "0012"), October3)["MODE"],
              adif);
  }
}

// Serial numbers lose their leading zeros, "0012" giving "12", while times keep all four digits.
// Month and day are padded to two digits, so 9 January 2089 reads 20890109.
TEST(AdifExport, DateTimeAndIntegerFields) {
  struct Case {
    kvl::Qso qso;
    QsoDate date;
    std::string qsoDate, timeOn, stx, srx;
  };
  const std::vector<Case> cases = {
      {MakeQso(1, "CW", " 40", "K6XX", "CA", "1602", "0012"), October3, "20261003", "1602", "1", "12"},
      {MakeQso(10, "CW", " 40", "K6XX", "CA", "0000", "0100"), CalendarDay(2026, 11, 1), "20261101", "0000", "10",
       "100"},
      {MakeQso(9999, "CW", " 40", "K6XX", "CA", "2359", "9999"), CalendarDay(2089, 1, 9), "20890109", "2359", "9999",
       "9999"},
  };
  for (const Case& c : cases) {
    // Not const, because operator[] may insert; a missing field then compares as empty and fails.
    AdifFields record = ImportedRecord(EntryStation(), c.qso, c.date);
    EXPECT_EQ(record["QSO_DATE"], c.qsoDate);
    EXPECT_EQ(record["TIME_ON"], c.timeOn);
    EXPECT_EQ(record["STX"], c.stx);
    EXPECT_EQ(record["SRX"], c.srx);
  }
}

// Runs one table through both ends of a contact: first as the location received from the other
// station, then as the station's own location. PQ shows that the state can differ from the logged
// area, since ADIF gets QC, while SRX_STRING keeps the area as it was logged.
TEST(AdifExport, LocationsGoToStateAndCountyByName) {
  struct Case {
    std::string location, state, county;
  };
  const std::vector<Case> cases = {
      {"CA", "CA", ""},
      {"NV", "NV", ""},
      {"AK", "AK", ""},
      {"AB", "AB", ""},
      {"BC", "BC", ""},
      {"MB", "MB", ""},
      {"ON", "ON", ""},
      {"SK", "SK", ""},
      {"YT", "YT", ""},
      {"PQ", "QC", ""},
      // Areas that stand for more than one subdivision, and DX, name none.
      {"MDC", "", ""},
      {"MAR", "", ""},
      {"DX", "", ""},
      // A county is in the host state, and ADIF names it as its county enumeration does.
      {"SCLA", "CA", "CA,Santa Clara"},
      {"SCRUZ", "CA", "CA,Santa Cruz"},
      {"ALA", "CA", "CA,Alameda"},
      {"SLO", "CA", "CA,San Luis Obispo"},
      {"DELN", "CA", "CA,Del Norte"},
  };
  for (const Case& c : cases) {
    AdifFields received =
        ImportedRecord(EntryStation(), MakeQso(1, "CW", " 40", "K6XX", c.location, "1602", "0012"), October3);
    EXPECT_EQ(received["SRX_STRING"], c.location);
    // An absent field and an empty one both read as "" here, so a row with an empty state accepts
    // either.
    EXPECT_EQ(received.contains("STATE") ? received["STATE"] : "", c.state) << c.location;
    EXPECT_EQ(received.contains("CNTY") ? received["CNTY"] : "", c.county) << c.location;
    // The same location is now the station's own and must arrive in MY_STATE and MY_CNTY, with the
    // contact's location fixed at CA.
    AdifFields own = ImportedRecord(EntryStation("N6ZZ", c.location),
                                    MakeQso(1, "CW", " 40", "K6XX", "CA", "1602", "0012"), October3);
    EXPECT_EQ(own.contains("MY_STATE") ? own["MY_STATE"] : "", c.state) << c.location;
    EXPECT_EQ(own.contains("MY_CNTY") ? own["MY_CNTY"] : "", c.county) << c.location;
  }
}

// Calls with a slash suffix must pass through unshortened. The contact is in ON, which has a state
// value but no county, so CNTY is not among the expected names.
TEST(AdifExport, RecordCarriesTheCallsAsLogged) {
  AdifFields record = ImportedRecord(EntryStation("N6ZZ/M", "SCLA"),
                                     MakeQso(2, "CW", " 40", "VE3ABCDEF/MM", "ON", "1610", "0003"), October3);
  EXPECT_EQ(record["CALL"], "VE3ABCDEF/MM");
  EXPECT_EQ(record["STATION_CALLSIGN"], "N6ZZ/M");
  const std::vector<std::string> names = {"CALL", "BAND",       "MODE",  "QSO_DATE",         "TIME_ON",  "STX",
                                          "SRX",  "SRX_STRING", "STATE", "STATION_CALLSIGN", "MY_STATE", "MY_CNTY"};
  for (const std::string& name : names) EXPECT_TRUE(record.contains(name)) << name;
  // With all the names found above, an equal count proves that the record holds no further field.
  EXPECT_EQ(record.size(), names.size());
}

// The date moves on when a time is earlier than the one before it. From 2350 to 0010 the log
// passes into 1 November, and from 0010 to 0005 into 2 November, although the last two times are
// only five minutes apart on the clock.
TEST(AdifExport, DatesFollowTheLogListingsDayChanges) {
  std::vector<kvl::Qso> qsos = {MakeQso(1, "CW", " 40", "K6XX", "CA", "2350", "0001"),
                                MakeQso(2, "CW", " 40", "K6YY", "CA", "0010", "0002"),
                                MakeQso(3, "CW", " 40", "K6ZZ", "CA", "0005", "0003")};
  const AdifFile file = ReadAdif(CrLfText(AdifLog(EntryStation("N6ZZ", "SCLA", "SO", "10/31/26"), qsos)));
  ASSERT_EQ(file.records.size(), 3u);
  EXPECT_EQ(file.records[0].at("QSO_DATE"), "20261031");
  EXPECT_EQ(file.records[1].at("QSO_DATE"), "20261101");
  EXPECT_EQ(file.records[2].at("QSO_DATE"), "20261102");
}

// The station's own location is SCLA, but the counties sent with the QSOs must win. The second QSO
// has no call and gets no record, and the third keeps its serial number 3 although it is now the
// second record.
TEST(AdifExport, EachQsoCarriesItsOwnSentLocationAndARecordWithoutACallIsLeftOut) {
  std::vector<kvl::Qso> qsos = {MakeQso(1, "CW", " 40", "K6XX", "NV", "1602", "0001"),
                                MakeQso(2, "CW", " 40", "", "AZ", "1603", "0002"),
                                MakeQso(3, "CW", " 40", "K6YY", "SMAT", "1604", "0003")};
  qsos[0].sentLocation = "SCRUZ";
  qsos[2].sentLocation = "MONT";
  const AdifFile file = ReadAdif(CrLfText(AdifLog(EntryStation("N6ZZ", "SCLA"), qsos)));
  EXPECT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
  // An ASSERT, because the lines below index the records and would read past the end if one were
  // missing.
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].at("CALL"), "K6XX");
  EXPECT_EQ(file.records[0].at("MY_CNTY"), "CA,Santa Cruz");
  EXPECT_EQ(file.records[1].at("CALL"), "K6YY");
  EXPECT_EQ(file.records[1].at("MY_CNTY"), "CA,Monterey");
  EXPECT_EQ(file.records[1].at("CNTY"), "CA,San Mateo");
  EXPECT_EQ(file.records[1].at("STX"), "3");
}

// ADIF's Location is the hemisphere, three digits of degrees and the minutes to a thousandth;
// the grid square is the Maidenhead locator's six characters.
TEST(AdifExport, ThePlaceAQsoWasMadeFromGivesMyLatMyLonAndTheGridSquare) {
  // Places are given in millionths of a degree. For 37'354'123 the fraction 0.354123 times 60
  // gives 21.247 minutes. For 37'999'999 the minutes round to 60.000 and must carry into N038
  // 00.000, while the grid square is still that of the unrounded latitude, CM97ax. The last row
  // sits on the upper edge of both ranges and must stay in the last square, RR99xx.
  const struct {
    StationPlace place;
    const char *lat, *lon, *grid;
  } cases[] = {
      {{37'354'123, -121'955'001}, "N037 21.247", "W121 57.300", "CM97ai"},
      {{41'714'700, -72'727'200}, "N041 42.882", "W072 43.632", "FN31pr"},
      {{48'146'700, 11'608'100}, "N048 08.802", "E011 36.486", "JN58td"},
      {{-33'856'800, 151'215'300}, "S033 51.408", "E151 12.918", "QF56od"},
      {{37'999'999, -122'000'000}, "N038 00.000", "W122 00.000", "CM97ax"},
      {{0, 0}, "N000 00.000", "E000 00.000", "JJ00aa"},
      {{90'000'000, 180'000'000}, "N090 00.000", "E180 00.000", "RR99xx"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its grid square, as the checks themselves are the same for all
    // rows.
    SCOPED_TRACE(c.grid);
    kvl::Qso qso = MakeQso(1, "CW", " 40", "K6XX", "NV", "1602", "0001");
    qso.madeFrom = c.place;
    const AdifFields record = ImportedRecord(EntryStation("N6ZZ", "SCLA"), qso, October3);
    EXPECT_EQ(record.at("MY_LAT"), c.lat);
    EXPECT_EQ(record.at("MY_LON"), c.lon);
    EXPECT_EQ(record.at("MY_GRIDSQUARE"), c.grid);
  }
  const AdifFields without =
      ImportedRecord(EntryStation("N6ZZ", "SCLA"), MakeQso(1, "CW", " 40", "K6XX", "NV", "1602", "0001"), October3);
  // A sum of zero means that none of the three fields is present when the QSO has no place.
  EXPECT_EQ(without.count("MY_LAT") + without.count("MY_LON") + without.count("MY_GRIDSQUARE"), 0u);
}

TEST(AdifExport, AContestDateTheCalendarDoesNotKnowLeavesTheDateOut) {
  // Built with a count because a literal of zero bytes would convert to an empty string, not one
  // of eight characters.
  const StationSettings neverSetUp = EntryStation("N6ZZ", "SCLA", "SO", std::string(8, '\0'));
  const AdifFile file = ReadAdif(CrLfText(AdifLog(neverSetUp, AllBandsLog())));
  EXPECT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
  // Without this count an empty export would pass, since the loop below would have nothing to
  // check.
  ASSERT_EQ(file.records.size(), AllBandsLog().size());
  for (const AdifFields& record : file.records) {
    EXPECT_FALSE(record.contains("QSO_DATE"));
    EXPECT_TRUE(record.contains("TIME_ON"));
  }
}

TEST(AdifEntryRun, WritesTheGoldenFilesWithOneRecordPerQso) {
  struct Case {
    std::string call;
    std::vector<kvl::Qso> qsos;
  };
  const std::vector<Case> cases = {{"N6XX", GoldenQsos()}, {"N6ZZ", AllBandsLog()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ProgramFixture f;
    f.writeSetup(c.call, "SCLA");
    RunEntryOverLog(f, c.qsos);
    const std::string adif = ReadFileBytes(f.file(c.call + ".ADI"));
    // A mismatch does not end the test, so the read-back below can still tell which part of the
    // file is wrong.
    EXPECT_EQ(adif, ReadFileBytes(ElectronicGoldenFile(c.call + ".ADI")));
    const AdifFile file = ReadAdif(adif);
    EXPECT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
    // Guards the indexing below; a failure here leaves the test and skips the remaining cases.
    ASSERT_EQ(file.records.size(), c.qsos.size());
    for (std::size_t i = 0; i < c.qsos.size(); ++i) {
      EXPECT_EQ(file.records[i].at("CALL"), c.qsos[i].call);
    }
  }
}

}  // namespace
}  // namespace kvl::test
