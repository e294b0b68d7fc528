// The status panel on a scripted clock: the stamped time ticks with the loop, and the rate
// follows the clock through the hour and across midnight.
#include "station/status_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "platform/side_panel.h"
#include "station/qso_entry_store.h"
#include "station/qso_utc_date.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

// The local clock on a day of October 2026.
struct ClockTime {
  // A row may leave the day out: {16, 0} is 16:00 on the 3rd, and {0, 1, 4} is one minute past
  // midnight on the 4th.
  int hour, minute;
  int day = 3;
  LocalTime local() const { return LocalTime{2026, 10, day, hour, minute}; }
};

// Holds what a panel is built from, but not the panel itself: each test builds its own after
// setting up the grid and the settings, and that panel goes before the members it refers to.
class StatusPanelTest : public ::testing::Test {
 protected:
  StatusPanelTest() { grid.resize(40, 30); }

  // The first panel row that starts with `label`, or an empty text.
  std::string rowStarting(const std::string& label) const {
    // Rows count from 1. The first character of each is dropped, so a label is matched from the
    // second one on.
    for (int row = 1; row <= grid.rows(); ++row) {
      const std::string text = grid.rowText(row).substr(1);
      if (text.starts_with(label)) return text;
    }
    return {};
  }
  // The figure after `label` on its row.
  std::string figure(const std::string& label) const {
    const std::string text = rowStarting(label);
    // A missing row gives an empty text and no start, hence an empty figure. Otherwise the figure
    // runs to the next blank or the end of the row: "Last 10 QSOs  270/h " gives "270/h".
    const std::size_t start = text.find_first_not_of(' ', label.size());
    const std::size_t end = text.find(' ', start);
    return start == std::string::npos ? std::string{} : text.substr(start, end - start);
  }
  // Moves only the loop's time. The wall clock the panel shows is separate, so a test sets
  // clock.time itself before it ticks.
  void tick() {
    timer.advance(std::chrono::seconds(1));
    loop.runDueTimers();
  }

  SidePanel grid;
  FixedClock clock;
  FakeTimer timer;
  FakeEventLoop loop{timer};
  StationSettings settings;
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  CwKeyer keyer{keyLine, speaker, loop};
};

TEST_F(StatusPanelTest, TheClockTicksWithTheLoopWithoutAKey) {
  // With an offset of 5 the local 21:59:58 is 02:59:58 on the next day, so the hour wraps as well
  // as the seconds and minutes.
  settings.gmtOffset = 5;
  clock.time = LocalTime{2026, 10, 3, 21, 59, 58};
  StatusPanel panel(grid, loop, clock, settings, keyer);
  // Checked before any tick, so the panel has to draw when it is built. The row is 40 columns less
  // the dropped one: 12 characters of time and 27 blanks.
  EXPECT_EQ(rowStarting("GMT"), "GMT 02:59:58" + std::string(27, ' '));
  clock.time.second = 59;
  tick();
  EXPECT_EQ(rowStarting("GMT").substr(0, 12), "GMT 02:59:59");
  clock.time = LocalTime{2026, 10, 3, 22, 0, 0};
  tick();
  EXPECT_EQ(rowStarting("GMT").substr(0, 12), "GMT 03:00:00");
}

struct RateCase {
  const char* name;
  int gmtOffset;
  std::vector<ClockTime> logged;  // the local clock at each QSO, stamped then
  ClockTime now;
  std::string lastHour, lastTen;
  std::vector<LogStore::StoredTime> typed = {};  // QSOs stored with a date and time of their own, after those
};

TEST_F(StatusPanelTest, TheRateFollowsTheClock) {
  const std::vector<ClockTime> tenInTwoMinutes = {{16, 0}, {16, 0}, {16, 0}, {16, 0}, {16, 1},
                                                  {16, 1}, {16, 1}, {16, 2}, {16, 2}, {16, 2}};
  // The last-ten rate is the nine gaps between ten QSOs over the minutes from the earliest to the
  // latest. From 16:00 to 16:02 that is 9 * 60 / 2 = 270/h, and from 15:00 to 16:00 it is 9/h.
  // Fewer than ten QSOs, or ten within the same minute, give "-". This rate does not age, while
  // the last-hour count does: at 17:02 even the QSOs of 16:02 are 60 minutes old and no longer
  // count.
  const std::vector<RateCase> cases = {
      {"no QSOs", 0, {}, {16, 2}, "0", "-"},
      {"one QSO", 0, {{16, 0}}, {16, 2}, "1", "-"},
      {"ten QSOs in two minutes", 0, tenInTwoMinutes, {16, 2}, "10", "270/h"},
      {"ten QSOs in one minute", 0, std::vector<ClockTime>(10, {16, 0}), {16, 5}, "10", "-"},
      {"the same ten an hour later", 0, tenInTwoMinutes, {17, 2}, "0", "270/h"},
      {"a QSO 59 minutes old counts, one of 60 does not", 0, {{15, 0}, {15, 1}}, {16, 0}, "1", "-"},
      {"a gap of an hour in the last ten",
       0,
       {{15, 0}, {15, 0}, {15, 0}, {15, 0}, {15, 0}, {16, 0}, {16, 0}, {16, 0}, {16, 0}, {16, 0}},
       {16, 0},
       "5",
       "9/h"},
      {"across midnight",
       0,
       {{23, 58}, {23, 58}, {23, 59}, {23, 59}, {23, 59}, {0, 0, 4}, {0, 0, 4}, {0, 0, 4}, {0, 0, 4}, {0, 1, 4}},
       {0, 30, 4},
       "10",
       "180/h"},
      {"across midnight in UTC with the GMT offset",
       -5,
       {{18, 58}, {18, 58}, {18, 59}, {18, 59}, {18, 59}, {19, 0}, {19, 0}, {19, 0}, {19, 0}, {19, 1}},
       {19, 30},
       "10",
       "180/h"},
      {"yesterday's QSOs are old however close the time of day",
       0,
       {{16, 30, 2}, {16, 31, 2}, {9, 0}},
       {16, 0},
       "0",
       "-"},
      {"a time typed for an earlier QSO counts at its own age",
       0,
       {{15, 50}, {15, 51}, {15, 52}, {15, 53}, {15, 54}, {15, 55}, {15, 56}, {15, 57}, {15, 58}},
       {16, 0},
       "10",
       "60/h",
       {{"20261003", "1549"}}},
      {"a QSO stored without a date is left out",
       0,
       {{15, 59}},
       {16, 0},
       "1",
       "-",
       {{"", "1559"}, {"2026103", "1559"}}},
      {"a QSO stamped after now counts from its own minute on",
       0,
       {{15, 59}},
       {16, 0},
       "1",
       "-",
       {{"20261003", "1601"}, {"20261004", "1559"}}},
      {"a QSO dated a week ahead leaves the others their ages",
       0,
       {{15, 50}, {15, 51}, {15, 52}, {15, 53}, {15, 54}, {15, 55}, {15, 56}, {15, 57}, {15, 58}, {15, 59}},
       {16, 0},
       "10",
       "60/h",
       {{"20261010", "1600"}}},
  };
  for (const RateCase& c : cases) {
    settings.gmtOffset = c.gmtOffset;
    // A new panel for each case starts with no QSOs, so the counts of one case do not reach the
    // next.
    StatusPanel panel(grid, loop, clock, settings, keyer);
    for (const ClockTime& at : c.logged) {
      // The stamp is taken from the clock, so the clock is put at each QSO's own time before the
      // QSO is noted.
      clock.time = at.local();
      panel.noteQso(StampDate(clock.now(), settings.gmtOffset), TimeStamp(clock.now(), settings.gmtOffset));
    }
    // Noted last whatever their times. The QSO of 15:49 arrives after that of 15:58, yet the
    // expected 60/h is nine gaps over the nine minutes between those two.
    for (const LogStore::StoredTime& qso : c.typed) panel.noteQso(qso.date, qso.gmt);
    // The clock moves to the moment of the check only after all QSOs are in, and the tick lets the
    // panel work out the figures for it.
    clock.time = c.now.local();
    tick();
    EXPECT_EQ(figure("Last 60 min"), c.lastHour) << c.name;
    EXPECT_EQ(figure("Last 10 QSOs"), c.lastTen) << c.name;
  }
}

// The keyer's own state decides the line: it shows while a text goes out on the key line and
// goes with the tick after the text has ended.
TEST_F(StatusPanelTest, TheCwLineShowsTheTextGoingOutUntilItEnds) {
  StatusPanel panel(grid, loop, clock, settings, keyer);
  settings.cwSpeed = 20;
  settings.cwPort = 1;
  keyer.keyingEnabled = true;
  keyer.cwText = "cq test";
  keyer.send(settings);
  tick();
  EXPECT_EQ(rowStarting("CW").substr(0, 10), "CW CQ TEST");

  keyer.stopSending();
  // Sending does not end with the stop call itself. Fake time goes on in 10 ms steps, with the
  // loop and the key line served at each, until the keyer reports that it is done.
  while (keyer.sending()) {
    timer.advance(std::chrono::milliseconds(10));
    loop.runOnce(std::chrono::milliseconds(0));
    keyLine.awaitEnd(std::chrono::milliseconds(0));
  }
  tick();
  EXPECT_EQ(rowStarting("CW"), "");
}

TEST_F(StatusPanelTest, NothingIsDrawnOnATerminalOfEightyColumns) {
  grid.resize(0, 0);
  StatusPanel panel(grid, loop, clock, settings, keyer);
  // With no columns to draw on, a QSO and a tick must pass without trouble and leave the grid at
  // its size of nothing.
  panel.noteQso("20261003", "1602");
  tick();
  EXPECT_EQ(grid.cols(), 0);
  grid.resize(30, 25);
  EXPECT_EQ(rowStarting("GMT").substr(0, 12), "GMT 16:02:00") << "drawn at once for the new size";
}

}  // namespace
}  // namespace kvl::test
