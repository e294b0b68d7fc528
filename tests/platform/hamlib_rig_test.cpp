// The radio poller against hamlib's real rigctld: what the dummy radio is tuned to reaches the
// loop, a daemon that goes away is told with hamlib's reason, and one that comes back is read
// again without anybody asking.
#include "platform/hamlib_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/libevent_loop.h"
#include "support/rigctld_process.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::RigctldProcess;

constexpr int NetworkRigctl = 2;

// Runs the loop until the reading satisfies `wanted`; false after ten seconds.
bool LoopUntil(LibeventLoop& loop, const HamlibRig& rig, const std::function<bool(const RigReading&)>& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!wanted(rig.reading())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.runOnce(100ms);
  }
  return true;
}

TEST(HamlibRig, FollowsTheDummyRadioThroughRigctld) {
  if (!RigctldProcess::Available()) GTEST_SKIP() << "rigctld and rigctl (libhamlib-utils) are not installed";
  RigctldProcess rigctld;
  LibeventLoop loop;
  int changes = 0;
  HamlibRig rig({NetworkRigctl, rigctld.address(), 0}, loop, [&] { ++changes; });

  struct Move {
    std::int64_t hz;
    const char* mode;
  };
  for (const Move move : {Move{7030000, "CW"}, Move{14250000, "USB"}, Move{50125000, "PKTUSB"}}) {
    SCOPED_TRACE(move.mode);
    // Counted before the move: the thread may read the radio before the loop runs again.
    const int before = changes;
    ASSERT_TRUE(rigctld.tune(move.hz, move.mode));
    EXPECT_TRUE(LoopUntil(loop, rig, [&](const RigReading& r) {
      return r.connected && r.frequencyHz == move.hz && r.mode == move.mode && changes > before;
    })) << rig.reading().problem << "; the loop is told of every change";
  }
}

TEST(HamlibRig, TellsWhyTheRadioIsGoneAndReadsItAgainWhenItIsBack) {
  if (!RigctldProcess::Available()) GTEST_SKIP() << "rigctld and rigctl (libhamlib-utils) are not installed";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(7030000, "CW"));
  LibeventLoop loop;
  HamlibRig rig({NetworkRigctl, rigctld.address(), 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected; })) << rig.reading().problem;

  rigctld.stop();
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return !r.connected; }));
  EXPECT_FALSE(rig.reading().problem.empty());
  EXPECT_EQ(rig.reading().problem.find('\n'), std::string::npos) << "one line for the panel";

  rigctld.restart();
  ASSERT_TRUE(rigctld.tune(21050000, "CW"));
  EXPECT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected && r.frequencyHz == 21050000; }))
      << rig.reading().problem;
}

TEST(HamlibRig, AModelHamlibDoesNotKnowIsNamed) {
  LibeventLoop loop;
  HamlibRig rig({999999, "/dev/null", 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return !r.problem.empty(); }));
  EXPECT_EQ(rig.reading().problem, "hamlib knows no model 999999");
}

}  // namespace
}  // namespace kvl
