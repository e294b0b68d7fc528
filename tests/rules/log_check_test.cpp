#include "rules/log_check.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kvl::test {
namespace {

constexpr CivilDate Saturday{2027, 10, 2};
constexpr CivilDate Sunday{2027, 10, 3};
const ContestPeriod ThirtyHoursFromSixteen{Saturday, 16 * 60, 30};

Qso Logged(int seq, const char* call, Band band, Mode mode, int time, std::optional<CivilDate> date,
           const char* location) {
  Qso qso;
  qso.seq = seq;
  qso.call = call;
  qso.band = band;
  qso.mode = mode;
  qso.time = time;
  qso.date = date;
  qso.location = location;
  return qso;
}

Qso SentFrom(const char* county, Qso qso) {
  qso.sentLocation = county;
  return qso;
}

CallList Calls(std::initializer_list<const char*> calls) {
  CallList list;
  for (const char* call : calls) list.add(call);
  return list;
}

// One QSO of each finding, each followed by a near miss of it that must go unnamed.
TEST(LogCheck, FindsEachKindAndPassesItsNearMiss) {
  using enum Band;
  using Mode::Cw, Mode::Phone;
  const std::vector<Qso> log = {
      Logged(1, "K6ABD", B20, Cw, 1600, Saturday, "SCLA"),   // one letter off K6ABC
      Logged(2, "K6QQQQ", B20, Cw, 1610, Saturday, "LAX"),   // near no known call
      Logged(3, "N6AA", B20, Cw, 1620, Saturday, "ORG"),     // worked once, but known
      Logged(4, "W7ZZZ", B20, Cw, 1630, Saturday, "WA"),     // unknown, but worked twice
      Logged(5, "W7ZZZ", B40, Cw, 1640, Saturday, "WA"),     //
      Logged(6, "W1AW", B20, Phone, 1650, Saturday, "MA"),   //
      Logged(7, "W1AW", B40, Phone, 1655, Saturday, "CT"),   // a fixed station moved
      Logged(8, "W6XYZ", B20, Cw, 1700, Saturday, "SF"),     //
      Logged(9, "W6XYZ", B20, Cw, 1705, Saturday, "SF"),     // keyed twice
      Logged(10, "W6XYZ", B40, Cw, 1800, Saturday, "SF"),    //
      Logged(11, "W6XYZ", B40, Cw, 1806, Saturday, "SF"),    // six minutes on: a dupe only
      Logged(12, "N6MOB", B20, Cw, 1900, Saturday, "SCLA"),  // a mobile on a county line:
      Logged(13, "N6MOB", B20, Cw, 1900, Saturday, "SMAT"),  // two QSOs, neither a finding
      Logged(14, "K6ABC", B20, Phone, 1559, Saturday, "ALA"),
      Logged(15, "K6ABC", B40, Phone, 2159, Sunday, "ALA"),  // the contest's last minute
      Logged(16, "K6ABC", B15, Phone, 2200, Sunday, "ALA"),
      SentFrom("SCLA", Logged(17, "N6LIN", B20, Cw, 1910, Saturday, "NV")),  // this station on a county
      SentFrom("SMAT", Logged(18, "N6LIN", B20, Cw, 1910, Saturday, "NV")),  // line: one QSO per county sent
  };
  const CallList scp = Calls({"K6ABC", "W6XYZ", "N6AA", "N6MOB", "N6LIN"});
  const CallList history = Calls({"KA6BCD"});
  const std::array<const CallList*, 2> checkFiles = {&scp, &history};

  const std::vector<LogFinding> expected = {
      {1, FindingKind::LikelyBusted, "K6ABD is one edit from K6ABC"},
      {2, FindingKind::Unique, "K6QQQQ worked once, in no check file"},
      {7, FindingKind::TwoLocations, "W1AW gave CT, MA at Seq 6"},
      {9, FindingKind::DoubleEntry, "W6XYZ again 5 min after Seq 8"},
      {14, FindingKind::OutsidePeriod, "K6ABC at 1559 on 2027-10-02, before the start"},
      {16, FindingKind::OutsidePeriod, "K6ABC at 2200 on 2027-10-03, after the end"},
  };
  EXPECT_EQ(CheckLog(log, checkFiles, ThirtyHoursFromSixteen), expected);

  // Without a period the times are not judged; without check files the log's own calls are
  // the known ones.
  std::vector<LogFinding> timeless = expected;
  std::erase_if(timeless, [](const LogFinding& f) { return f.kind == FindingKind::OutsidePeriod; });
  EXPECT_EQ(CheckLog(log, checkFiles, std::nullopt), timeless);
  std::vector<LogFinding> unchecked;
  for (const LogFinding& f : CheckLog(log, {}, std::nullopt)) {
    if (f.kind == FindingKind::Unique || f.kind == FindingKind::LikelyBusted) unchecked.push_back(f);
  }
  EXPECT_EQ(unchecked, (std::vector<LogFinding>{{1, FindingKind::LikelyBusted, "K6ABD is one edit from K6ABC"},
                                                {2, FindingKind::Unique, "K6QQQQ worked once, in no check file"},
                                                {3, FindingKind::Unique, "N6AA worked once, in no check file"}}));
}

TEST(LogCheck, ComparesStationsAndTakesTheCallHistoryAsKnown) {
  using enum Band;
  using Mode::Cw, Mode::Phone;
  const std::vector<Qso> log = {
      Logged(1, "KA6BCE", B20, Cw, 1600, Saturday, "SF"),    // one off the history's call
      Logged(2, "W6XYZ/M", B20, Cw, 1601, Saturday, "SF"),   // the station W6XYZ
      Logged(3, "W6XYZ", B20, Cw, 1603, Saturday, "SF"),     // the same station keyed again
      Logged(4, "K6AB", B20, Cw, 1610, Saturday, "SF"),      // worked once, and that QSO is
      Logged(5, "K6ABX", B40, Cw, 1620, Saturday, "SF"),     // one edit from another's call
      Logged(6, "N6ZZ", B20, Cw, 1700, std::nullopt, "SF"),  // no date: its time is not judged
  };
  const CallList scp = Calls({"W6XYZ"});
  const CallList history = Calls({"KA6BCD", "N6ZZ"});
  const std::array<const CallList*, 2> checkFiles = {&scp, &history};
  const std::vector<LogFinding> expected = {
      {1, FindingKind::LikelyBusted, "KA6BCE is one edit from KA6BCD"},
      {3, FindingKind::DoubleEntry, "W6XYZ again 2 min after Seq 2"},
      {4, FindingKind::LikelyBusted, "K6AB is one edit from K6ABX"},
      {5, FindingKind::LikelyBusted, "K6ABX is one edit from K6AB"},
  };
  EXPECT_EQ(CheckLog(log, checkFiles, ThirtyHoursFromSixteen), expected);
}

TEST(LogCheck, OneEditIsOneCharacterAddedDroppedChangedOrTwoNeighboursSwapped) {
  struct Case {
    const char* a;
    const char* b;
    bool oneEdit;
  };
  const Case cases[] = {
      {"K6ABC", "K6ABD", true},  {"K6ABC", "K6AB", true},   {"K6AB", "K6ABC", true},     {"K6ABC", "XK6ABC", true},
      {"K6ABC", "K6BAC", true},  {"K6ABC", "6KABC", true},  {"K6ABC", "K6ACB", true},    {"K6ABC", "K6ABC", false},
      {"K6ABC", "K6BCA", false}, {"K6ABC", "K6ACD", false}, {"K6ABC", "K6ABCDE", false}, {"K6ABC", "K6XABCY", false},
      {"AB", "BA", true},        {"", "A", true},           {"ABC", "CBA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(OneEditApart(c.a, c.b), c.oneEdit);
    EXPECT_EQ(OneEditApart(c.b, c.a), c.oneEdit);
  }
}

}  // namespace
}  // namespace kvl::test
