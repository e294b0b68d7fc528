// The dates of the electronic entry files come from the clock at each QSO, not from the order
// of the logged times: a QSO typed in late with its earlier time keeps its own day.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contest_files/adif_reader.h"
#include "contest_files/cabrillo_checker.h"
#include "contest_files/cabrillo_fixture_log.h"
#include "data/qso_text.h"
#include "harness/entry_line.h"
#include "platform/keyboard.h"

namespace kvl::test {
namespace {

struct LoggedQso {
  LocalTime clock;  // when Enter on the location stores it
  std::vector<Key> keys;
};

// CW on 20 m, then one QSO; an Esc leaves the entry line.
void LogQso(ProgramFixture& f, Program& p, const LoggedQso& qso) {
  f.clock.time = qso.clock;
  f.keyboard.type("c\r").type("20\r");
  for (const Key& key : qso.keys) {
    if (!key.empty() && key[0] == '\0') {
      f.keyboard.press(key);
    } else {
      f.keyboard.type(key);
    }
  }
  f.keyboard.press(Keys::Esc);
  DriveEntryLine(p);
}

TEST(RealDates, AQsoTypedInAfterMidnightWithItsEarlierTimeKeepsTheClocksDay) {
  ProgramFixture f;
  WriteEntrySetup(f, EntryStation("N6ZZ", "SCLA", "SO", "10/03/26"));
  std::unique_ptr<Program> p = f.startProgram();
  const std::vector<LoggedQso> qsos = {
      {{2026, 10, 3, 23, 50, 0}, {"k6aaa\r", "1\r", "nv\r"}},
      {{2026, 10, 4, 0, 5, 0}, {"k6bbb\r", "2\r", "az\r"}},
      // Worked at 2355, typed in at 0010 over the stamped time.
      {{2026, 10, 4, 0, 10, 0}, {"k6ccc\r", Keys::Left, "2355\r", "3\r", "or\r"}},
      {{2026, 10, 4, 0, 12, 0}, {"k6ddd\r", "4\r", "wa\r"}},
  };
  for (const LoggedQso& qso : qsos) LogQso(f, *p, qso);
  ASSERT_EQ(p->totals.QsoCount, 4);
  RunEntry(*p, f.keyboard);

  // Four CW QSOs of three points with four states: 48.
  const CabrilloCheck cabrillo = CheckCabrillo(ReadFileBytes(f.file("N6ZZ.CBR")), 48);
  EXPECT_TRUE(cabrillo.errors.empty()) << ::testing::PrintToString(cabrillo.errors);
  std::vector<std::string> lines;
  for (const CabrilloQso& qso : cabrillo.qsos) lines.push_back(qso.call + " " + qso.date + " " + qso.time);
  EXPECT_EQ(lines, (std::vector<std::string>{"K6AAA 2026-10-03 2350", "K6CCC 2026-10-03 2355", "K6BBB 2026-10-04 0005",
                                             "K6DDD 2026-10-04 0012"}));

  const AdifFile adif = ReadAdif(ReadFileBytes(f.file("N6ZZ.ADI")));
  EXPECT_TRUE(adif.errors.empty()) << ::testing::PrintToString(adif.errors);
  std::vector<std::string> records;
  for (const AdifFields& record : adif.records) {
    records.push_back(record.at("CALL") + " " + record.at("QSO_DATE") + " " + record.at("TIME_ON"));
  }
  EXPECT_EQ(records, (std::vector<std::string>{"K6AAA 20261003 2350", "K6CCC 20261003 2355", "K6BBB 20261004 0005",
                                               "K6DDD 20261004 0012"}));
}

// The body lines of a listing: what follows each page's seven head lines.
std::vector<std::string> ListingBody(const std::vector<std::string>& lines) {
  constexpr std::size_t HeadLines = 7;
  return lines.size() > HeadLines ? std::vector<std::string>(lines.begin() + HeadLines, lines.end())
                                  : std::vector<std::string>{};
}

TEST(RealDates, AnEarlierTimeTypedInATenMinuteSessionKeepsTheFilesInTimeOrderAndTheListingOnOneDay) {
  ProgramFixture f;
  WriteEntrySetup(f, EntryStation("N6ZZ", "SCLA", "SO", "10/03/26"));
  std::unique_ptr<Program> p = f.startProgram();
  const std::vector<LoggedQso> qsos = {
      {{2026, 10, 3, 14, 0, 0}, {"k6aaa\r", "1\r", "nv\r"}},
      {{2026, 10, 3, 14, 3, 0}, {"k6bbb\r", "2\r", "az\r"}},
      // Worked at 1401, typed in at 1405 over the stamped time.
      {{2026, 10, 3, 14, 5, 0}, {"k6ccc\r", Keys::Left, "1401\r", "3\r", "or\r"}},
      {{2026, 10, 3, 14, 8, 0}, {"k6ddd\r", "4\r", "wa\r"}},
      {{2026, 10, 3, 14, 10, 0}, {"k6eee\r", "5\r", "id\r"}},
  };
  for (const LoggedQso& qso : qsos) LogQso(f, *p, qso);
  ASSERT_EQ(p->totals.QsoCount, 5);
  RunEntry(*p, f.keyboard);

  // Five CW QSOs of three points with five states: 75.
  const CabrilloCheck cabrillo = CheckCabrillo(ReadFileBytes(f.file("N6ZZ.CBR")), 75);
  EXPECT_TRUE(cabrillo.errors.empty()) << ::testing::PrintToString(cabrillo.errors);
  std::vector<std::string> lines;
  for (const CabrilloQso& qso : cabrillo.qsos) lines.push_back(qso.sentNumber + " " + qso.time);
  EXPECT_EQ(lines, (std::vector<std::string>{"0001 1400", "0003 1401", "0002 1403", "0004 1408", "0005 1410"}));

  const AdifFile adif = ReadAdif(ReadFileBytes(f.file("N6ZZ.ADI")));
  std::vector<std::string> records;
  for (const AdifFields& record : adif.records) records.push_back(record.at("STX") + " " + record.at("TIME_ON"));
  EXPECT_EQ(records, (std::vector<std::string>{"1 1400", "3 1401", "2 1403", "4 1408", "5 1410"}));

  // The listing keeps the log's order, with the one date of the session on its first line
  // and no time off the air.
  const std::vector<std::string> body = ListingBody(FileLines(f.file("N6ZZ.LOG")));
  ASSERT_EQ(body.size(), 5u) << ::testing::PrintToString(body);
  std::vector<std::string> seqDateTime;
  for (const std::string& line : body)
    seqDateTime.push_back(line.substr(0, 4) + "|" + line.substr(7, 8) + "|" + line.substr(17, 4));
  EXPECT_EQ(seqDateTime, (std::vector<std::string>{"0001|10/03/26|1400", "0002|        |1403", "0003|        |1401",
                                                   "0004|        |1408", "0005|        |1410"}));
}

TEST(RealDates, TheListingPrintsEachStoredDateAndMeasuresTimeOffOnDateAndTime) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> qsos;  // stored date, time
    std::vector<std::string> lines;                         // date column | time, off lines as "OFF"
  };
  const std::vector<Case> cases = {
      {"a stored date stands, not the contest date",
       {{"20261004", "1400"}, {"20261004", "1410"}},
       {"10/04/26|1400", "        |1410"}},
      {"two hours later on the next day is one off line",
       {{"20261003", "2300"}, {"20261004", "0100"}},
       {"10/03/26|2300", "OFF|2300", "10/04/26|0100"}},
      {"an earlier time on the same date is no day and no time off",
       {{"20261003", "1500"}, {"20261003", "1455"}, {"20261003", "1510"}},
       {"10/03/26|1500", "        |1455", "        |1510"}},
      {"a later time a day on is a day and a time off",
       {{"20261003", "1500"}, {"20261004", "1505"}},
       {"10/03/26|1500", "OFF|1500", "10/04/26|1505"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteEntrySetup(f, EntryStation("N6ZZ", "SCLA", "SO", "10/03/26"));
    std::vector<kvl::Qso> qsos;
    for (const auto& [date, gmt] : c.qsos) {
      qsos.push_back(MakeQso(static_cast<int>(qsos.size()) + 1, "CW", " 20", "K6AAA", "NV", gmt));
      qsos.back().date = DateOfText(date);
    }
    RunEntryOverLog(f, qsos);
    std::vector<std::string> lines;
    for (const std::string& line : ListingBody(FileLines(f.file("N6ZZ.LOG")))) {
      const bool off = line.find("*** OFF ***") != std::string::npos;
      lines.push_back((off ? std::string("OFF") : line.substr(7, 8)) + "|" + line.substr(17, 4));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(RealDates, EachQsoKeepsTheLocationTheStationSentFrom) {
  struct Case {
    const char* name;
    std::string setup;     // the bytes of KVL.SYS
    std::string received;  // a multiplier of the station's list
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"a county", "N6ZZ        SCLA SO", "nv", "SCLA"},
      {"a state", "N7XX        NV   SO", "scla", "NV"},
      // A setup never filled in has no location to send, only zero bytes.
      {"none", "N6ZZ" + std::string(8, ' ') + std::string(500, '\0'), "scla", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteFileBytes(f.file("KVL.SYS"), c.setup);
    std::unique_ptr<Program> p = f.startProgram();
    LogQso(f, *p, {{2026, 10, 3, 16, 2, 0}, {"k6aaa\r", "1\r", c.received + "\r"}});
    ASSERT_EQ(p->totals.QsoCount, 1);
    const LogStore::QsoCursor stored = p->log.walk(LogOrder::Seq);
    ASSERT_FALSE(stored.atEnd());
    EXPECT_EQ(stored.qso().sentLocation, c.sent);
    EXPECT_EQ(DateText(stored.qso().date), "20261003");
  }
}

}  // namespace
}  // namespace kvl::test
