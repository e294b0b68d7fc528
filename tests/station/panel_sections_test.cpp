// The panel's sections drawn from state: the hour bars as a grid, the hours the QSOs fall in,
// and the CW line.
#include "station/panel_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/qso_utc_date.h"

namespace kvl {
namespace {

// '#' a full block, '_' a lower half block, as the grid's CP437 codes.
std::vector<std::string> Drawn(std::vector<std::string> rows) {
  // The rows are the function's own copy, so they can be changed in place. Both codes are above
  // 127, hence the casts to char.
  for (std::string& row : rows) {
    for (char& ch : row) {
      if (ch == '#') ch = static_cast<char>(219);
      if (ch == '_') ch = static_cast<char>(220);
    }
  }
  return rows;
}

// Each pair is a slot and its count, not a clock hour: slot 23 is the current hour and slot 0 the
// one 23 hours before. Slots not named stay zero.
HourCounts Counts(std::vector<std::pair<int, int>> hourAndCount) {
  HourCounts counts{};
  for (auto [hour, count] : hourAndCount) counts[static_cast<std::size_t>(hour)] = count;
  return counts;
}

// currentHour is the clock hour of slot 23 and serves the labels. The rows run from the top of the
// grid down, four of bars and then one of hour labels.
struct BarsCase {
  const char* name;
  HourCounts counts;  // the current hour last
  int currentHour, width;
  std::vector<std::string> rows;
};

// Four rows give eight half-row levels, and the peak takes all eight. With a peak of 8, a count of
// 4 fills two rows; with a peak of 6, a count of 2 comes to 2.67 levels and is drawn as 3, a full
// block under a half one. At hour 0 the label 00 would start in the last column, so it is left
// out. A width of 10 keeps slots 14 to 23.
TEST(HourBarsTest, DrawsABarForEachHourScaledToThePeak) {
  const std::string blank(24, ' ');
  const std::vector<BarsCase> cases = {
      {"no QSOs", HourCounts{}, 16, 24, {blank, blank, blank, blank, " 18    00    06    12   "}},
      {"the peak fills its column, one QSO shows as half a row",
       Counts({{23, 8}, {22, 1}, {0, 4}}),
       16,
       24,
       {std::string(23, ' ') + "#", std::string(23, ' ') + "#", "#" + std::string(22, ' ') + "#",
        "#" + std::string(21, ' ') + "_#", " 18    00    06    12   "}},
      {"an odd level ends in half a row",
       Counts({{23, 2}, {20, 6}}),
       0,
       24,
       {std::string(20, ' ') + "#   ", std::string(20, ' ') + "#   ", std::string(20, ' ') + "#  _",
        std::string(20, ' ') + "#  #", "     06    12    18     "}},
      {"a narrow panel shows the newest hours",
       Counts({{23, 2}, {14, 2}}),
       16,
       10,
       {"#        #", "#        #", "#        #", "#        #", "     12   "}},
  };
  for (const BarsCase& c : cases) EXPECT_EQ(HourBars(c.counts, c.currentHour, c.width), Drawn(c.rows)) << c.name;
}

struct HoursCase {
  const char* name;
  std::vector<LogStore::StoredTime> logged;
  std::string nowDate, nowTime;  // the stamp now
  HourCounts counts;
};

// Slots follow clock hours, not spans of 60 minutes back from now. At 1530, slot 0 is the hour
// from 1600 the day before, so a QSO at 1600 counts while one at 1500 does not. At 1545, one at
// 1459 falls in slot 22 and one at 1500 in slot 23.
TEST(QsosPerHourTest, CountsEachQsoInTheClockHourItWasStamped) {
  const std::vector<HoursCase> cases = {
      {"this hour and the one before",
       {{"20261003", "1459"}, {"20261003", "1500"}, {"20261003", "1501"}, {"20261003", "1530"}},
       "20261003",
       "1545",
       Counts({{22, 1}, {23, 3}})},
      {"across midnight",
       {{"20261003", "2310"}, {"20261003", "2359"}, {"20261004", "0000"}, {"20261004", "0005"}},
       "20261004",
       "0010",
       Counts({{22, 2}, {23, 2}})},
      {"across a year's end",
       {{"20261231", "2359"}, {"20270101", "0001"}},
       "20270101",
       "0010",
       Counts({{22, 1}, {23, 1}})},
      {"nothing older than 24 hours",
       {{"20261002", "1459"}, {"20261002", "1500"}, {"20261002", "1600"}},
       "20261003",
       "1530",
       Counts({{0, 1}})},
      {"in the hour of its own time, whatever the order of the log",
       {{"20261003", "1530"}, {"20261003", "1310"}, {"20261003", "1531"}},
       "20261003",
       "1545",
       Counts({{21, 1}, {23, 2}})},
  };
  for (const HoursCase& c : cases) {
    // A fresh QsoTimes for each case keeps one log's stamps out of the next. The date and time of
    // now must form a valid stamp, because the converted minute is dereferenced without a check.
    QsoTimes times;
    times.replace(c.logged);
    EXPECT_EQ(QsosPerHour(times, *StoredUtcMinute(c.nowDate, c.nowTime)), c.counts) << c.name;
  }
}

TEST(CwSectionTest, SaysWhatGoesOutAndNothingWhileNothingDoes) {
  const QsoTimes times;
  struct Case {
    std::optional<std::string> goingOut;
    std::vector<PanelLine> lines;
  };
  // An absent text means nothing is being sent and leaves the section empty; a text is shown after
  // the prefix CW.
  const std::vector<Case> cases = {
      {std::nullopt, {}},
      {"CQ MQP W1AW", {{"CW CQ MQP W1AW", 14}}},
  };
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .cwGoingOut = c.goingOut};
    EXPECT_EQ(CwSection(state, 30), c.lines) << c.goingOut.value_or("nothing");
  }
}

TEST(EnterSendsSectionTest, ShowsTheWayOfWorkingAndTheSecondsToTheNextCq) {
  const QsoTimes times;
  struct Case {
    std::optional<OperatingShown> shown;
    std::vector<PanelLine> lines;
  };
  // The two lines are independent: Off drops the way of working but keeps the countdown, and a
  // missing countdown leaves the first line alone.
  const std::vector<Case> cases = {
      {std::nullopt, {}},
      {OperatingShown{EnterSends::Run, std::nullopt}, {{"Enter sends: run", Colour::White}}},
      {OperatingShown{EnterSends::Search, 7},
       {{"Enter sends: search", Colour::White}, {"CQ again in 7 s", Colour::LightGray}}},
      {OperatingShown{EnterSends::Off, 12}, {{"CQ again in 12 s", Colour::LightGray}}},
  };
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .operating = c.shown};
    EXPECT_EQ(EnterSendsSection(state, 30), c.lines);
  }
}

}  // namespace
}  // namespace kvl
