// The radio's commands as the program gives them, against hamlib's dummy radio: a tune reaches
// the reading, and a command the radio cannot carry out goes to the owner that watches for it,
// or else to row 24's notices.
#include "station/radio_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "platform/libevent_loop.h"
#include "platform/screen.h"
#include "platform/side_panel.h"
#include "station/notice_queue.h"
#include "station/status_panel.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// The radio and what it tells, on a real loop.
struct RadioFixture {
  LibeventLoop loop;
  Screen screen;
  NoticeQueue notices;
  SidePanel side;
  FixedClock clock;
  FakeTimer timer;
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  StationSettings settings;
  CwKeyer keyer{keyLine, speaker, loop};
  StatusPanel panel{side, loop, clock, settings, keyer};
  RadioLink radio{loop, screen, notices, panel};

  // Runs the loop until `done`; false after ten seconds.
  bool loopUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.runOnce(50ms);
    }
    return true;
  }
};

TEST(RadioLink, TunesTheRadioAndTellsWhatItCannotDo) {
  RadioFixture f;
  f.radio.start({HamlibDummyModel, "", 0});
  f.radio.tune(7030000);
  ASSERT_TRUE(f.loopUntil([&] { return f.radio.frequencyFor(" 40") == 7030000; })) << "the tune never showed";

  // hamlib's dummy keys no Morse of its own, so it has none to stop.
  f.radio.stopMorse();
  std::optional<std::string> notice;
  ASSERT_TRUE(f.loopUntil([&] { return (notice = f.notices.takeOldest()).has_value(); }));
  EXPECT_EQ(*notice, "Radio cannot stop the Morse: " + HamlibProblem(-11));

  std::vector<RigCommandFailure> watched;
  f.radio.watchFailures([&](const RigCommandFailure& failure) {
    watched.push_back(failure);
    return failure.kind == RigCommand::Kind::StopMorse;
  });
  f.radio.stopMorse();
  ASSERT_TRUE(f.loopUntil([&] { return !watched.empty(); }));
  EXPECT_EQ(watched.front(), (RigCommandFailure{RigCommand::Kind::StopMorse, HamlibProblem(-11), true}));
  f.radio.tune(14025000);
  ASSERT_TRUE(f.loopUntil([&] { return f.radio.frequencyFor(" 20") == 14025000; }));
  EXPECT_EQ(f.notices.takeOldest(), std::nullopt) << "the watch took the stop's failure";
}

TEST(RadioLink, WithoutARadioACommandDoesNothing) {
  RadioFixture f;
  f.radio.tune(7030000);
  f.radio.sendMorse("CQ");
  f.radio.setPtt(true);
  f.loop.runOnce(0ms);
  EXPECT_FALSE(f.radio.on());
  EXPECT_EQ(f.notices.takeOldest(), std::nullopt);
}

}  // namespace
}  // namespace kvl::test
