// The Cabrillo log of the contest entry: categories, columns, dates, and a log robot's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contest_files/cabrillo_checker.h"
#include "contest_files/cabrillo_fixture_log.h"
#include "contest_files/cabrillo_log.h"
#include "contest_files/entry_file.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Builds Cabrillo logs from fixture QSOs and holds them to exact expected text and to a checker
// that plays the contest's log robot. The early tests call CabrilloLog and its helpers directly;
// where the whole log matters, its lines are joined by CrLfText and read back by CheckCabrillo,
// which returns errors, header tags and parsed QSOs. One test breaks an accepted log in many ways
// to show that the checker refuses it. The later tests run the whole contest entry in a fixture
// directory and compare the written files with golden files, the summary sheet, the log listing
// and the closing screen.
TEST(CabrilloLog, CategoriesFollowTheEntryClass) {
  struct Case {
    std::string entryClass, operatorCategory, transmitterCategory;
  };
  // The match is exact: lower-case "so" and two blanks fall through to CHECKLOG, which goes with
  // an empty transmitter category. The zero-byte class is built with a count because a plain
  // literal would end at its first zero.
  const std::vector<Case> cases = {
      {"SO", "SINGLE-OP", "ONE"},
      {"MS", "MULTI-OP", "ONE"},
      {"MM", "MULTI-OP", "UNLIMITED"},
      {"  ", "CHECKLOG", ""},
      {"so", "CHECKLOG", ""},
      {"XX", "CHECKLOG", ""},
      {std::string(2, '\0'), "CHECKLOG", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CabrilloCategoryOperator(c.entryClass), c.operatorCategory) << "[" << c.entryClass << "]";
    EXPECT_EQ(CabrilloCategoryTransmitter(c.entryClass), c.transmitterCategory) << "[" << c.entryClass << "]";
    // Whatever the class, the log stays one a robot accepts.
    const std::vector<kvl::Qso> qsos = AllBandsLog();
    // The 279 is given twice, once as the score to claim and once as the score the checker
    // expects, because a difference between the two is itself an error.
    const CabrilloCheck check =
        CheckCabrillo(CrLfText(CabrilloLog(EntryStation("N6ZZ", "SCLA", c.entryClass), qsos, 279)), 279);
    EXPECT_TRUE(check.errors.empty()) << "[" << c.entryClass << "] " << ::testing::PrintToString(check.errors);
  }
}

TEST(CabrilloLog, CategoryModeComesFromTheModesInTheLog) {
  const kvl::Qso cw = MakeQso(1, "CW", " 40", "K6XX", "CA", "1602", "0012");
  const kvl::Qso phone = MakeQso(2, "PH", " 20", "K6YY", "NV", "1610", "0013");
  // A mode counts once however often it occurs, so one phone and two CW QSOs are still MIXED. The
  // log's "PH" becomes "SSB" here, while the QSO lines keep PH.
  const std::vector<std::pair<std::vector<kvl::Qso>, std::string>> cases = {
      {{cw}, "CW"}, {{phone}, "SSB"}, {{cw, phone}, "MIXED"}, {{phone, cw, cw}, "MIXED"}, {{}, ""},
  };
  for (const auto& [qsos, mode] : cases) {
    EXPECT_EQ(CabrilloCategoryMode(qsos), mode) << qsos.size() << " QSOs";
    // The claimed score is whatever the caller passes and is not counted from the QSOs, so 0 on
    // both sides serves for every case, the empty log included.
    const CabrilloCheck check = CheckCabrillo(CrLfText(CabrilloLog(EntryStation(), qsos, 0)), 0);
    EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
    // An empty log names no mode rather than guessing one.
    EXPECT_EQ(check.tags.contains("CATEGORY-MODE"), !mode.empty());
  }
}

TEST(CabrilloLog, HeaderHoldsTheKnownTagsInOrder) {
  const std::vector<std::string> lines = CabrilloLog(EntryStation("N6ZZ/M", "SCLA", "MM"), AllBandsLog(), 2899710);
  // Without entrant settings exactly ten lines come before the first QSO line, so the slice ends
  // with CLAIMED-SCORE. A new header tag moves this bound and the count in the size check below.
  const std::vector<std::string> header(lines.begin(), lines.begin() + 10);
  EXPECT_EQ(header, (std::vector<std::string>{"START-OF-LOG: 3.0", "CREATED-BY: KVL 2.5", "CONTEST: MAROVEL",
                                              "CALLSIGN: N6ZZ/M", "LOCATION: SCLA", "CATEGORY-OPERATOR: MULTI-OP",
                                              "CATEGORY-TRANSMITTER: UNLIMITED", "CATEGORY-MODE: MIXED",
                                              "CATEGORY-BAND: ALL", "CLAIMED-SCORE: 2899710"}));
  EXPECT_EQ(lines.back(), "END-OF-LOG:");
  // Ten header lines, one line for each QSO, and END-OF-LOG.
  EXPECT_EQ(lines.size(), 10 + AllBandsLog().size() + 1);
}

TEST(CabrilloLog, TheEntrantsTagsFromKvlIniFollowTheScore) {
  CabrilloSettings entrant;
  entrant.categoryPower = "LOW";
  entrant.categoryStation = "MOBILE";
  entrant.operators = "N6ZZ K6AB";
  entrant.name = "Pat Smith";
  // Each element becomes an ADDRESS line of its own, in the order given.
  entrant.address = {"1 Main St", "Apt 2", "Springfield", "CA 95000"};
  entrant.email = "n6zz@example.org";
  entrant.soapbox = "Fun from the car";
  const std::vector<std::string> lines = CabrilloLog(EntryStation(), AllBandsLog(), AllBandsScore, entrant);
  // Skips the eight lines before CATEGORY-BAND and takes twelve: the band, power, station, score,
  // operators, name, four address lines, email and soapbox. Power and station join the other
  // categories ahead of the score; only the rest come after it.
  const std::vector<std::string> header(lines.begin() + 8, lines.begin() + 20);
  EXPECT_EQ(header,
            (std::vector<std::string>{"CATEGORY-BAND: ALL", "CATEGORY-POWER: LOW", "CATEGORY-STATION: MOBILE",
                                      "CLAIMED-SCORE: 279", "OPERATORS: N6ZZ K6AB", "NAME: Pat Smith",
                                      "ADDRESS: 1 Main St", "ADDRESS: Apt 2", "ADDRESS: Springfield",
                                      "ADDRESS: CA 95000", "EMAIL: n6zz@example.org", "SOAPBOX: Fun from the car"}));
  // No CLUB was given, so there is no CLUB line.
  const CabrilloCheck check = CheckCabrillo(CrLfText(lines), AllBandsScore);
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_FALSE(check.tags.contains("CLUB"));
  // The header slice ended before index 20, so a QSO line here shows that no further tag slipped
  // in after SOAPBOX.
  EXPECT_EQ(lines[20].substr(0, 4), "QSO:");
}

TEST(CabrilloLog, FrequencyIsTheBandsLowerEdge) {
  // Bands are three characters and frequencies five, both right-aligned, because the frequency
  // goes unchanged into the QSO line's column. Up to the 10 meter band the figure is in kHz; for 6
  // and 2 meters it is the band's MHz figure, 50 and 144.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"160", " 1800"}, {" 80", " 3500"}, {" 40", " 7000"}, {" 20", "14000"},
      {" 15", "21000"}, {" 10", "28000"}, {"  6", "   50"}, {"  2", "  144"},
  };
  for (const auto& [band, frequency] : cases) {
    EXPECT_EQ(CabrilloFrequency(BandOfText(band)), frequency) << "[" << band << "]";
  }
}

// Works on its own copy, so the QSO can be built and given a position within one entry of a case
// table.
kvl::Qso AtPosition(kvl::Qso qso, int position) {
  qso.position = position;
  return qso;
}

TEST(CabrilloLog, QsoLinesKeepTheirColumns) {
  struct Case {
    StationSettings station;
    kvl::Qso qso;
    QsoDate date;
    std::string line;
  };
  // Counted from 0, the frequency starts at 5, the mode at 11, the date at 14, the time at 25, the
  // sent call, number and location at 30, 44 and 49, and the received ones at 55, 69 and 74. That
  // makes 79 characters with the last location padded to five. A transmitter adds a blank and its
  // digit, 81 in all.
  const std::vector<Case> cases = {
      {EntryStation(), MakeQso(1, "CW", " 40", "K6XX", "CA", "1602", "0012"), CalendarDay(2026, 10, 3),
       "QSO:  7000 CW 2026-10-03 1602 N6ZZ          0001 SCLA  K6XX          0012 CA   "},
      // Twelve-character calls and five-character locations fill their columns.
      {EntryStation("KH6ABCDEFGHI", "SCRUZ"), MakeQso(9999, "PH", " 10", "VE3ABCDEF/MM", "BUTTE", "2359", "9999"),
       CalendarDay(2026, 12, 31), "QSO: 28000 PH 2026-12-31 2359 KH6ABCDEFGHI  9999 SCRUZ VE3ABCDEF/MM  9999 BUTTE"},
      {EntryStation("W1AW/6", "CA"), MakeQso(42, "CW", "  2", "N6QQ/P", "MDC", "0005", "0007"), CalendarDay(2005, 1, 1),
       "QSO:   144 CW 2005-01-01 0005 W1AW/6        0042 CA    N6QQ/P        0007 MDC  "},
      // A QSO of a shared log ends with its transmitter, the position that made it.
      {EntryStation(), AtPosition(MakeQso(42, "CW", " 40", "K6XX", "CA", "1602", "0012"), 2), CalendarDay(2026, 10, 3),
       "QSO:  7000 CW 2026-10-03 1602 N6ZZ          0042 SCLA  K6XX          0012 CA    2"},
  };
  // The whole line is compared, so the blanks that pad the last location count too.
  for (const Case& c : cases) EXPECT_EQ(CabrilloQsoLine(c.station, c.qso, c.date), c.line);
}

TEST(CabrilloLog, EachQsoIsSentFromItsOwnLocation) {
  std::vector<kvl::Qso> qsos = {MakeQso(1, "CW", " 40", "K6XX", "NV", "1602", "0001"),
                                MakeQso(2, "CW", " 40", "K6YY", "AZ", "1610", "0002")};
  // Only the second QSO gets a sent location; the first keeps what MakeQso gives it and so shows
  // the fallback to the station's SCLA.
  qsos[1].sentLocation = "SCRUZ";
  const CabrilloCheck check = CheckCabrillo(CrLfText(CabrilloLog(EntryStation("N6ZZ", "SCLA"), qsos, 12)), 12);
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  // Stops the test on a wrong count, since the lines below index both QSOs.
  ASSERT_EQ(check.qsos.size(), 2u);
  // The first was logged before the log kept the sent location: the setup's stands for it.
  EXPECT_EQ(check.qsos[0].sentLocation, "SCLA");
  EXPECT_EQ(check.qsos[1].sentLocation, "SCRUZ");
}

TEST(CabrilloLog, DatesFollowTheLogListingsDayChanges) {
  struct Case {
    std::string contestDate;
    std::vector<std::string> times;
    std::vector<std::string> dates;
  };
  // The first QSO takes the contest date, and the day advances whenever a time is lower than the
  // one before it. In 1500, 1455, 1600 the second QSO moves to October 4 and the third stays
  // there, because 1600 is later than 1455. Equal times do not advance the day, as the last case
  // shows. 2028 is a leap year, so February 28 is followed by the 29th.
  const std::vector<Case> cases = {
      {"10/04/92", {"2350", "0010"}, {"1992-10-04", "1992-10-05"}},
      // A time earlier than the one before, after an edit, counts as the next day.
      {"10/03/26", {"1500", "1455", "1600"}, {"2026-10-03", "2026-10-04", "2026-10-04"}},
      {"10/31/26", {"2359", "0000"}, {"2026-10-31", "2026-11-01"}},
      {"12/31/26", {"2300", "0100"}, {"2026-12-31", "2027-01-01"}},
      {"02/28/28", {"2300", "0100"}, {"2028-02-28", "2028-02-29"}},
      // The listing's year pivot is 90.
      {"10/03/89", {"1200"}, {"2089-10-03"}},
      {"10/03/90", {"1200"}, {"1990-10-03"}},
      {"10/03/05", {"1200", "1200"}, {"2005-10-03", "2005-10-03"}},
  };
  for (const Case& c : cases) {
    std::vector<kvl::Qso> qsos;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      qsos.push_back(MakeQso(static_cast<int>(i) + 1, "CW", " 40", "K6XX", "CA", c.times[i], "0001"));
    }
    const StationSettings station = EntryStation("N6ZZ", "SCLA", "SO", c.contestDate);
    // The score of 3 only has to be the same on both sides; the dates are what this test is about.
    const CabrilloCheck check = CheckCabrillo(CrLfText(CabrilloLog(station, qsos, 3)), 3);
    EXPECT_TRUE(check.errors.empty()) << c.contestDate << " " << ::testing::PrintToString(check.errors);
    std::vector<std::string> dates;
    // The dates are taken from the checker's parsed QSOs, so they are the ones a reader of the
    // finished text would find.
    for (const CabrilloQso& qso : check.qsos) dates.push_back(qso.date);
    EXPECT_EQ(dates, c.dates) << c.contestDate;
  }
}

TEST(CabrilloLog, AContestDateTheCalendarDoesNotKnowKeepsTheColumns) {
  // A setup never filled in holds zero bytes; a date typed as 10/3/26 is not MM/DD/YY either.
  for (const std::string& contestDate : {std::string(8, '\0'), std::string("10/3/26"), std::string("13/01/26")}) {
    // All three dates fail in different ways: zero bytes, seven characters instead of eight, and a
    // month 13. Each must give the same placeholder date.
    const std::vector<std::string> lines =
        CabrilloLog(EntryStation("N6ZZ", "SCLA", "SO", contestDate), AllBandsLog(), AllBandsScore);
    for (const std::string& line : lines) {
      if (!line.starts_with("QSO:")) continue;
      // The date is the ten characters from offset 14. The placeholder is as wide as a real date,
      // so the columns after it stay put and the line keeps its 79 characters.
      EXPECT_EQ(line.substr(14, 10), "0000-00-00") << line;
      EXPECT_EQ(line.size(), 79u) << line;
    }
    // The robot refuses the dates (and so their order across midnight), and nothing else.
    for (const std::string& error : CheckCabrillo(CrLfText(lines), AllBandsScore).errors) {
      // Every error has to quote the placeholder date, so a complaint about a header tag or
      // another column fails the test.
      EXPECT_NE(error.find("0000-00-00"), std::string::npos) << error;
    }
  }
}

// The checker itself must refuse what a robot refuses, or its passing means nothing.
TEST(CabrilloChecker, RefusesLogsThatBreakTheRules) {
  const std::string good = CrLfText(CabrilloLog(EntryStation(), AllBandsLog(), AllBandsScore));
  // The unaltered log must pass first; otherwise a refusal below could come from something other
  // than the altered text.
  ASSERT_TRUE(CheckCabrillo(good, AllBandsScore).errors.empty());
  // Alters a fresh copy each time, and only the first place where the text occurs. Text that is
  // not found makes find return npos, on which replace throws std::out_of_range, so a case that no
  // longer fits the fixture log cannot go unnoticed.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  std::string sevenAddressLines;
  // Each piece begins with the line break, so the seven can be put straight after "CATEGORY-BAND:
  // ALL", whose own line break then ends the last of them. Four address lines pass in an earlier
  // test.
  for (int i = 0; i < 7; ++i) sevenAddressLines += "\r\nADDRESS: 1 Main St";
  // Each entry pairs a label with a log changed in one respect. The shifted column keeps the
  // line's length and moves the call by one. The zero byte needs the length 15, the 14 characters
  // of "LOCATION: SCLA" and the zero, since the literal would otherwise end before it. The time
  // 1601 is wrong only because the line before it says 1602.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"start not first",
       replaced("START-OF-LOG: 3.0\r\nCREATED-BY: KVL 2.5", "CREATED-BY: KVL 2.5\r\nSTART-OF-LOG: 3.0")},
      {"end not last", good + "SOAPBOX: thanks\r\n"},
      {"unknown tag", replaced("CONTEST:", "CONTEST-NAME:")},
      {"category value", replaced("CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OPERATOR: SO")},
      {"score differs", replaced("CLAIMED-SCORE: 279", "CLAIMED-SCORE: 280")},
      {"score not whole", replaced("CLAIMED-SCORE: 279", "CLAIMED-SCORE: 279.0")},
      {"column shifted", replaced("1602 N6ZZ ", "1602  N6ZZ")},
      {"outside the contest", replaced("2026-10-04 0010", "2026-10-09 0010")},
      {"earlier than the line before", replaced("2026-10-03 1610", "2026-10-03 1601")},
      {"a day earlier than the line before", replaced("2026-10-04 0130", "2026-10-03 0130")},
      {"empty call", replaced("CALLSIGN: N6ZZ", "CALLSIGN:")},
      {"zero byte", replaced("LOCATION: SCLA", std::string("LOCATION: SCLA\0", 15))},
      {"power value", replaced("CATEGORY-BAND: ALL", "CATEGORY-BAND: ALL\r\nCATEGORY-POWER: 100W")},
      {"station value", replaced("CATEGORY-BAND: ALL", "CATEGORY-BAND: ALL\r\nCATEGORY-STATION: CAR")},
      {"email", replaced("CATEGORY-BAND: ALL", "CATEGORY-BAND: ALL\r\nEMAIL: n6zz.example.org")},
      {"seven address lines", replaced("CATEGORY-BAND: ALL", "CATEGORY-BAND: ALL" + sevenAddressLines)},
      {"call character", replaced("W7AB/M ", "W7AB-M ")},
      {"bare line feed", replaced("CONTEST: MAROVEL\r\n", "CONTEST: MAROVEL\n")},
      {"frequency", replaced("QSO:  7000 CW 2026-10-03 1602", "QSO:  7500 CW 2026-10-03 1602")},
  };
  // Asks for some error, not a particular one; the label tells which case got through.
  for (const auto& [fault, text] : cases) EXPECT_FALSE(CheckCabrillo(text, AllBandsScore).errors.empty()) << fault;
}

// The figures of the summary sheet: the totals of its QSOs and Points lines, its
// multipliers and its final score.
struct SummaryFigures {
  long qsos = 0, points = 0, multipliers = 0, score = 0;
};

SummaryFigures ReadSummarySheet(const std::filesystem::path& file) {
  const std::vector<std::string> lines = FileLines(file);
  // Takes a line and column counted from 1, as on the printed sheet, and drops the blanks and
  // thousands commas, so "2,899,710" reads as 2899710. A line the sheet lacks makes at() throw,
  // and a blank field makes stol throw, so a sheet with another layout does not read as zeros.
  const auto number = [&lines](std::size_t line, std::size_t col, std::size_t width) {
    std::string digits;
    for (char c : lines.at(line - 1).substr(col - 1, width)) {
      if (c != ' ' && c != ',') digits += c;
    }
    return std::stol(digits);
  };
  // The order is that of the struct's fields: QSOs, points, multipliers, score.
  return {number(36, 75, 4), number(38, 73, 6), number(40, 67, 4), number(42, 61, 10)};
}

TEST(CabrilloEntryRun, WritesTheGoldenLogsThatAgreeWithTheSummarySheet) {
  struct Case {
    std::string call;
    std::vector<kvl::Qso> qsos;
  };
  const std::vector<Case> cases = {{"N6XX", GoldenQsos()}, {"N6ZZ", AllBandsLog()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // A new fixture for each call, so that no file of the first run can satisfy the second.
    ProgramFixture f;
    f.writeSetup(c.call, "SCLA");
    RunEntryOverLog(f, c.qsos);
    const std::string cabrillo = ReadFileBytes(f.file(c.call + ".CBR"));
    // Compared byte for byte, so a deliberate change to the format needs new golden files.
    EXPECT_EQ(cabrillo, ReadFileBytes(ElectronicGoldenFile(c.call + ".CBR")));

    const SummaryFigures summary = ReadSummarySheet(f.file(c.call + ".SUM"));
    // The score read from the summary sheet is the one the checker expects, which ties the claimed
    // score in the .CBR file to the sheet.
    const CabrilloCheck check = CheckCabrillo(cabrillo, summary.score);
    EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
    long points = 0;
    // A CW QSO counts 3 points and a phone QSO 2. The sum is made from the Cabrillo lines alone
    // and then held against the sheet, where points times multipliers must give the score.
    for (const CabrilloQso& qso : check.qsos) points += qso.mode == "CW" ? 3 : 2;
    EXPECT_EQ(static_cast<long>(check.qsos.size()), summary.qsos);
    EXPECT_EQ(points, summary.points);
    EXPECT_EQ(points * summary.multipliers, summary.score);
  }
}

// The date every QSO line of the listing (Seq in columns 1-4) stands under.
std::vector<std::string> ListingDates(const std::filesystem::path& listing) {
  std::vector<std::string> dates;
  // Holds the last date printed. The listing leaves the date blank on a QSO that has the same date
  // as the one before, and such a line takes this value.
  std::string shown;
  for (const std::string& line : FileLines(listing)) {
    // Headings and other lines that do not begin with a digit are passed over, as are lines too
    // short to reach the date in columns 8 to 15. The cast is needed because isdigit is undefined
    // for negative char values.
    if (line.size() < 15 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    if (line.substr(7, 8) != std::string(8, ' ')) shown = line.substr(7, 8);
    dates.push_back(shown);
  }
  return dates;
}

TEST(CabrilloEntryRun, DatesAgreeWithTheLogListingAcrossMidnightsAndMonthEnds) {
  // These dates lead over the end of October, over a year's end from 89 to 90, and over the end of
  // February with and without a leap day.
  for (const std::string contestDate : {"10/31/26", "12/31/89", "02/28/28", "02/28/27"}) {
    SCOPED_TRACE(contestDate);
    ProgramFixture f;
    WriteEntrySetup(f, EntryStation("N6ZZ", "SCLA", "SO", contestDate));
    // Sixty QSOs 50 minutes apart: more than two days, over two pages of the listing.
    std::vector<kvl::Qso> qsos;
    for (int i = 0; i < 60; ++i) {
      // The first QSO is at 1600, and the time wraps at 1440 minutes. QSO 10 falls on minute 1410,
      // written 2330, and QSO 11 on 1460 - 1440 = 20, written 0020. The steps are shorter than a
      // day, so the time drops only at a midnight.
      const int minutes = (16 * 60 + 50 * i) % (24 * 60);
      qsos.push_back(MakeQso(i + 1, i % 2 ? "PH" : "CW", " 20", "K" + std::to_string(i) + "AA", "CA",
                             FourDigits(minutes / 60 * 100 + minutes % 60)));
    }
    RunEntryOverLog(f, qsos);
    // Modes alternate, which gives 30 QSOs of each: (90 + 60) * 1 = 150.
    const long score = (30 * 3 + 30 * 2) * 1;  // every QSO with CA
    const CabrilloCheck check = CheckCabrillo(ReadFileBytes(f.file("N6ZZ.CBR")), score);
    EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
    std::vector<std::string> cabrilloDates;
    for (const CabrilloQso& qso : check.qsos) {
      // Turns 2026-10-31 into the listing's form, 10/31/26.
      cabrilloDates.push_back(qso.date.substr(5, 2) + "/" + qso.date.substr(8, 2) + "/" + qso.date.substr(2, 2));
    }
    EXPECT_EQ(cabrilloDates, ListingDates(f.file("N6ZZ.LOG")));
  }
}

TEST(CabrilloEntryRun, ClosingScreenNamesTheElectronicFilesAfterTheExport) {
  struct Case {
    std::string call, namesRow;
    std::vector<std::string> files;
  };
  // A slash in the call becomes an underscore in the file names. W6ABCD.HTML is looked for on the
  // disk although the row does not name it.
  const std::vector<Case> cases = {
      {"N6ZZ", "N6ZZ.DAT,  N6ZZ.CBR,  N6ZZ.ADI", {"N6ZZ.CBR", "N6ZZ.ADI"}},
      {"N6ZZ/M", "N6ZZ_M.DAT,  N6ZZ_M.CBR,  N6ZZ_M.ADI", {"N6ZZ_M.CBR", "N6ZZ_M.ADI"}},
      {"W6ABCD", "W6ABCD.DAT,  W6ABCD.CBR,  W6ABCD.ADI", {"W6ABCD.CBR", "W6ABCD.ADI", "W6ABCD.HTML"}},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.writeSetup(c.call, "SCLA");
    const EntryRunScreen seen = RunEntryOverLog(f, AllBandsLog());
    // Up to the box's right side, and nothing more: a longer row would cut through it.
    EXPECT_EQ(seen.filesRow.substr(19, 44), FixedWidth(c.namesRow, 44)) << c.call;
    for (const std::string& name : c.files) EXPECT_TRUE(std::filesystem::is_regular_file(f.file(name))) << name;
    // The call inside the file stays as the operator set it up.
    const std::vector<std::string> lines = FileLines(f.file(c.files[0]));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CALLSIGN: " + c.call), lines.end()) << c.call;
  }
}

TEST(CabrilloEntryRun, KvlInisCabrilloSectionReachesTheHeader) {
  ProgramFixture f;
  f.writeSetup("N6ZZ", "SCLA");
  // Written before the run. The power is given in lower case and comes out as QRP, while the name
  // keeps its letters as typed.
  WriteFileBytes(f.file("KVL.INI"), "[cabrillo]\ncategory-power = qrp\nname = Pat Smith\naddress = 1 Main St\n");
  RunEntryOverLog(f, AllBandsLog());
  const CabrilloCheck check = CheckCabrillo(ReadFileBytes(f.file("N6ZZ.CBR")), AllBandsScore);
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_EQ(check.tags.at("CATEGORY-POWER"), "QRP");
  EXPECT_EQ(check.tags.at("NAME"), "Pat Smith");
  EXPECT_EQ(check.tags.at("ADDRESS"), "1 Main St");
}

// A station that reads its position from a GPS is a mobile, unless [cabrillo] says otherwise;
// without [gps] the header has no CATEGORY-STATION of the program's own.
TEST(CabrilloEntryRun, AGpsMakesTheStationMobileUnlessCabrilloNamesItsCategory) {
  // An empty category means that the tag must be absent. A bare [gps] line is enough for MOBILE, a
  // category-station of the entrant's own wins over it, and a [gps] section with "follow =
  // sometimes" gives no category.
  const struct {
    const char* kvlIni;
    std::optional<std::string> category;
  } cases[] = {
      {"[gps]\nserver = 127.0.0.1:1\n", "MOBILE"},
      {"[gps]\n[cabrillo]\nname = Pat Smith\n", "MOBILE"},
      {"[gps]\n[cabrillo]\ncategory-station = portable\n", "PORTABLE"},
      {"[cabrillo]\nname = Pat Smith\n", std::nullopt},
      {"[gps]\nfollow = sometimes\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kvlIni);
    ProgramFixture f;
    f.writeSetup("N6ZZ", "SCLA");
    WriteFileBytes(f.file("KVL.INI"), c.kvlIni);
    RunEntryOverLog(f, AllBandsLog());
    const CabrilloCheck check = CheckCabrillo(ReadFileBytes(f.file("N6ZZ.CBR")), AllBandsScore);
    EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
    const auto station = check.tags.find("CATEGORY-STATION");
    // Turns an absent tag into nullopt, so that a tag present with an empty value would not pass
    // for it.
    EXPECT_EQ(station == check.tags.end() ? std::nullopt : std::optional<std::string>(station->second), c.category);
  }
}

TEST(CabrilloEntryRun, WithoutAStationCallOnlyThePaperFilesAreWrittenAndTheRunSaysWhy) {
  // KVL.SYS as a first start leaves it, zero bytes throughout, with only a call typed in.
  const std::string neverFilledIn = "N6ZZ" + std::string(8, ' ') + std::string(500, '\0');
  struct Case {
    const char* name;
    std::string setup;  // the bytes of KVL.SYS
    std::vector<std::string> written, notWritten;
    std::string message;
  };
  // Both setups are 512 bytes long; the second is the 12 characters of the padded call and 500
  // zeros. Without a call the files are named KVL and neither .CBR nor .ADI is made. With a call
  // everything is written, and only the message warns.
  const std::vector<Case> cases = {
      {"no call",
       std::string(512, '\0'),
       {"KVL.SUM", "KVL.DUP", "KVL.LOG"},
       {"KVL.CBR", "KVL.ADI"},
       "No station call: F3 Setup, then F7 for Cabrillo and ADIF"},
      {"a setup never filled in",
       neverFilledIn,
       {"N6ZZ.SUM", "N6ZZ.DUP", "N6ZZ.LOG", "N6ZZ.CBR", "N6ZZ.ADI"},
       {},
       "Setup incomplete: check it with F3 before you send the log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteFileBytes(f.file("KVL.SYS"), c.setup);
    const EntryRunScreen seen = RunEntryOverLog(f, AllBandsLog());
    EXPECT_TRUE(seen.messageRow.starts_with(c.message)) << seen.messageRow;
    for (const std::string& name : c.written) {
      ASSERT_TRUE(std::filesystem::is_regular_file(f.file(name))) << name;
      // The setup's zero bytes must not reach any file, the paper ones included.
      EXPECT_EQ(ReadFileBytes(f.file(name)).find('\0'), std::string::npos) << name << " holds a zero byte";
    }
    for (const std::string& name : c.notWritten) EXPECT_FALSE(std::filesystem::exists(f.file(name))) << name;
  }
  // The counterpart: a complete setup ends with the ordinary message, so the two above do come
  // from the setup.
  ProgramFixture full;
  full.writeSetup("N6ZZ", "SCLA");
  EXPECT_TRUE(
      RunEntryOverLog(full, AllBandsLog()).messageRow.starts_with("Finished generating your Contest Log Entry."));
}

TEST(CabrilloEntryRun, AFileThatCannotBeWrittenStopsTheRunAndPutsNoneOfItsFilesInPlace) {
  struct Case {
    std::string blocked;
    std::vector<std::string> finishedBefore;  // finished by the run, yet never put in place
  };
  const std::vector<Case> cases = {
      {"N6ZZ.CBR", {"N6ZZ.SUM", "N6ZZ.DUP", "N6ZZ.LOG", "N6ZZ.DAT", "N6ZZ.ADI"}},
      {"N6ZZ.ADI", {"N6ZZ.SUM", "N6ZZ.DUP", "N6ZZ.LOG", "N6ZZ.DAT", "N6ZZ.CBR"}},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.writeSetup("N6ZZ", "SCLA");
    // A directory of the file's name: no file of that name can be created, even by root.
    std::filesystem::create_directory(f.file(c.blocked));
    const EntryRunScreen seen = RunEntryOverLog(f, AllBandsLog());
    // The message has to name the blocked file, followed by a colon and the reason.
    EXPECT_NE(seen.messageRow.find(c.blocked + ": "), std::string::npos) << seen.messageRow;
    EXPECT_NE(seen.messageRow.find("Return to recover"), std::string::npos) << seen.messageRow;
    for (const std::string& name : c.finishedBefore) {
      EXPECT_FALSE(std::filesystem::exists(f.file(name))) << c.blocked << ": " << name;
      // Each file is first written under a temporary name, and that must be gone too when the run
      // stops.
      EXPECT_FALSE(std::filesystem::exists(f.file(TemporaryEntryFileName(name)))) << c.blocked << ": " << name;
    }
  }
}

}  // namespace
}  // namespace kvl::test
