// The dates of the electronic entry files come from the clock at each QSO, not from the order
// of the logged times: a QSO typed in late with its earlier time keeps its own day.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/qso_entry.h"
#include "entry/adif_reader.h"
#include "entry/cabrillo_checker.h"
#include "entry/cabrillo_fixture_log.h"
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
  RunQsoEntry(p);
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
  EXPECT_EQ(lines, (std::vector<std::string>{"K6AAA 2026-10-03 2350", "K6BBB 2026-10-04 0005",
                                             "K6CCC 2026-10-03 2355", "K6DDD 2026-10-04 0012"}));

  const AdifFile adif = ReadAdif(ReadFileBytes(f.file("N6ZZ.ADI")));
  EXPECT_TRUE(adif.errors.empty()) << ::testing::PrintToString(adif.errors);
  std::vector<std::string> records;
  for (const AdifFields& record : adif.records) {
    records.push_back(record.at("CALL") + " " + record.at("QSO_DATE") + " " + record.at("TIME_ON"));
  }
  EXPECT_EQ(records, (std::vector<std::string>{"K6AAA 20261003 2350", "K6BBB 20261004 0005",
                                               "K6CCC 20261003 2355", "K6DDD 20261004 0012"}));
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
    EXPECT_EQ(p->record.SentLocation, c.sent);
    EXPECT_EQ(p->record.QsoDate, "20261003");
  }
}

}  // namespace
}  // namespace kvl::test
