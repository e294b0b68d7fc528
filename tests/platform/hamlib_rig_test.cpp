// The radio poller against hamlib's real rigctld: what the dummy radio is tuned to reaches the
// loop, a daemon that goes away is told with hamlib's reason, and one that comes back is read
// again without anybody asking. The commands the program gives reach the radio (read back by
// rigctl), and those it cannot carry out come back to the loop.
#include "platform/hamlib_rig.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/libevent_loop.h"
#include "support/rigctld_process.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::RigctldProcess;
using test::SilentListener;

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
    EXPECT_TRUE(LoopUntil(loop, rig,
                          [&](const RigReading& r) {
                            return r.connected && r.frequencyHz == move.hz && r.mode == move.mode && changes > before;
                          }))
        << rig.reading().problem << "; the loop is told of every change";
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

// Runs the loop until a command has failed; nothing after ten seconds.
std::optional<RigCommandFailure> LoopUntilAFailure(LibeventLoop& loop, HamlibRig& rig) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<RigCommandFailure> failures = rig.takeFailures();
    if (!failures.empty()) return failures.front();
    loop.runOnce(100ms);
  }
  return std::nullopt;
}

std::string FailuresText(const std::vector<RigCommandFailure>& failures) {
  std::string text;
  for (const RigCommandFailure& failure : failures)
    text += RigCommandName(failure.kind) + ": " + failure.problem + "; ";
  return text;
}

// Polls rigctl until `command` gives `wanted`; the last answer.
std::string AskUntil(const RigctldProcess& rigctld, const std::string& command, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string answer = rigctld.ask(command);
  while (answer != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    answer = rigctld.ask(command);
  }
  return answer;
}

TEST(HamlibRig, CarriesOutCommandsThroughRigctld) {
  if (!RigctldProcess::Available()) GTEST_SKIP() << "rigctld and rigctl (libhamlib-utils) are not installed";
  RigctldProcess rigctld;
  LibeventLoop loop;
  HamlibRig rig({NetworkRigctl, rigctld.address(), 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected; })) << rig.reading().problem;

  struct Case {
    RigCommand command;
    const char* readBack;
    const char* wanted;
  };
  const std::vector<Case> cases = {
      {{RigCommand::Kind::Tune, 7025500, ""}, "f", "7025500"},
      {{RigCommand::Kind::KeyerSpeed, 28, ""}, "l KEYSPD", "28"},
      {{RigCommand::Kind::Ptt, 1, ""}, "t", "1"},
      {{RigCommand::Kind::Ptt, 0, ""}, "t", "0"},
      {{RigCommand::Kind::Tune, 14031200, ""}, "f", "14031200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readBack + std::string(" ") + c.wanted);
    rig.command(c.command);
    EXPECT_EQ(AskUntil(rigctld, c.readBack, c.wanted), c.wanted) << FailuresText(rig.takeFailures());
  }
  EXPECT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.frequencyHz == 14031200; }))
      << "the reading follows the radio's own tune";
  rig.command({RigCommand::Kind::SendMorse, 0, "CQ TEST N7XX"});
  EXPECT_EQ(AskUntil(rigctld, "f", "14031200"), "14031200") << "the Morse goes without a fault";
  EXPECT_EQ(FailuresText(rig.takeFailures()), "");
}

// hamlib's dummy radio keys no Morse of its own, so it cannot stop any: the program hears that
// it cannot, as against a failure of the moment, from hamlib itself and from rigctld alike.
TEST(HamlibRig, TellsWhichCommandTheRadioCannotDo) {
  if (!RigctldProcess::Available()) GTEST_SKIP() << "rigctld and rigctl (libhamlib-utils) are not installed";
  RigctldProcess rigctld;
  for (const RigPort& port : {RigPort{NetworkRigctl, rigctld.address(), 0}, RigPort{HamlibDummyModel, "", 0}}) {
    SCOPED_TRACE(port.model);
    LibeventLoop loop;
    int wakeUps = 0;
    HamlibRig rig(port, loop, [&] { ++wakeUps; });
    ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected; })) << rig.reading().problem;
    const int before = wakeUps;
    rig.command({RigCommand::Kind::SendMorse, 0, "TU"});
    rig.command({RigCommand::Kind::StopMorse, 0, ""});
    const std::optional<RigCommandFailure> failure = LoopUntilAFailure(loop, rig);
    ASSERT_TRUE(failure.has_value()) << "the stop's failure never came back";
    EXPECT_EQ(failure->kind, RigCommand::Kind::StopMorse) << "the Morse itself went";
    EXPECT_TRUE(failure->unavailable) << failure->problem;
    EXPECT_EQ(failure->problem, HamlibProblem(-11)) << "hamlib's text of RIG_ENAVAIL";
    EXPECT_GT(wakeUps, before) << "the loop is woken for a failure";
  }
}

TEST(HamlibRig, ACommandToARadioThatCannotBeReachedFailsWithTheReason) {
  const std::string closedPort = [] {
    SilentListener gone;
    return gone.address();
  }();
  LibeventLoop loop;
  HamlibRig rig({NetworkRigctl, closedPort, 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return !r.problem.empty(); }));
  rig.command({RigCommand::Kind::Tune, 7030000, ""});
  const std::optional<RigCommandFailure> failure = LoopUntilAFailure(loop, rig);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, RigCommand::Kind::Tune);
  EXPECT_EQ(failure->problem, rig.reading().problem);
  EXPECT_FALSE(failure->unavailable) << "a radio that is off may tune once it is on";
}

// hamlib's dummy radio needs no device: it answers from memory.
TEST(HamlibRig, ReadsHamlibsDummyRadioWithoutADevice) {
  LibeventLoop loop;
  HamlibRig rig({1, "", 0}, loop, [] {});
  EXPECT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected && r.frequencyHz.has_value(); }))
      << rig.reading().problem;
}

// A peer at the radio's address that does not play by rigctld's rules. Flooding, it sends
// `flood` again and again from the moment it is connected until the client hangs up; otherwise
// it answers each command line with what `answer` makes of it. It counts the connections the
// client closed.
class HostileRigctld {
 public:
  using Answer = std::function<std::string(const std::string& command)>;
  explicit HostileRigctld(std::string flood) : flood_(std::move(flood)), worker_([this] { serve(); }) {}
  explicit HostileRigctld(Answer answer) : answer_(std::move(answer)), worker_([this] { serve(); }) {}
  ~HostileRigctld() {
    stop_ = true;
    worker_.join();
  }
  std::string address() const { return listener_.address(); }
  int hungUp() const { return hungUp_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd listening{listener_.fd(), POLLIN, 0};
      if (::poll(&listening, 1, 20) <= 0) continue;
      const int client = ::accept(listener_.fd(), nullptr, nullptr);
      if (client < 0) continue;
      talkTo(client);
      ::close(client);
      ++hungUp_;
    }
  }

  // Returns once the client has hung up, or the test is over.
  void talkTo(int client) {
    const bool flooding = !answer_;
    std::string command;
    while (!stop_) {
      pollfd peer{client, static_cast<short>(flooding ? POLLIN | POLLOUT : POLLIN), 0};
      if (::poll(&peer, 1, 20) <= 0) continue;
      if (peer.revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[512];
        const ssize_t got = ::recv(client, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN)) return;
        for (ssize_t i = 0; !flooding && i < got; ++i) {
          if (bytes[i] != '\n') {
            command += bytes[i];
          } else if (!send(client, answer_(command))) {
            return;
          } else {
            command.clear();
          }
        }
      }
      if (flooding && (peer.revents & POLLOUT) && !send(client, flood_)) return;
    }
  }

  static bool send(int client, const std::string& bytes) {
    return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0;
  }

  SilentListener listener_;
  std::string flood_;
  Answer answer_;
  std::atomic<bool> stop_{false};
  std::atomic<int> hungUp_{0};
  std::thread worker_;
};

// A daemon that sends without end would hold the radio's thread, and a core, for as long as it
// does: the reply is read up to a bound, and a longer one ends the connection with the reason.
TEST(HamlibRig, GivesUpOnARigctldThatFloodsIt) {
  const std::vector<std::string> floods = {std::string(4096, 'x'), "1 2 3 4 5 6 7\n", "\n", "14250000\nUSB\n2400\n"};
  for (const std::string& flood : floods) {
    SCOPED_TRACE(flood.substr(0, 16));
    HostileRigctld peer(flood);
    LibeventLoop loop;
    HamlibRig rig({NetworkRigctl, peer.address(), 0}, loop, [] {});
    ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return !r.problem.empty(); }))
        << "the radio's thread is still reading the flood";
    EXPECT_EQ(rig.reading().problem, "rigctld's reply is longer than any radio's");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (peer.hungUp() == 0 && std::chrono::steady_clock::now() < deadline) loop.runOnce(50ms);
    EXPECT_GE(peer.hungUp(), 1) << "the flooding connection is closed";
  }
}

// What hamlib's network client would turn into -9223372036854775808 Hz.
TEST(HamlibRig, AFrequencyThatIsNoFrequencyIsReadAsNone) {
  for (const char* frequency : {"nan", "-inf", "1e30", "-9223372036854775808", "-1", "1000000000001", "fourteen"}) {
    SCOPED_TRACE(frequency);
    HostileRigctld peer(
        [&](const std::string& command) { return command == "f" ? frequency + std::string("\n") : "USB\n2400\n"; });
    LibeventLoop loop;
    HamlibRig rig({NetworkRigctl, peer.address(), 0}, loop, [] {});
    ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected || !r.problem.empty(); }));
    EXPECT_TRUE(rig.reading().connected) << rig.reading().problem;
    EXPECT_EQ(rig.reading().frequencyHz, std::nullopt);
  }
}

// rigctld reads a line as a command: a line break in a text to send must not become one.
TEST(HamlibRig, AMorseTextIsOneLineToRigctldWhateverItHolds) {
  std::vector<std::string> commands;
  std::mutex heard;
  HostileRigctld peer([&](const std::string& command) {
    std::lock_guard lock(heard);
    commands.push_back(command);
    return command == "f" ? "7030000\n" : command == "m" ? "CW\n500\n" : "RPRT 0\n";
  });
  LibeventLoop loop;
  HamlibRig rig({NetworkRigctl, peer.address(), 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return r.connected; })) << rig.reading().problem;
  rig.command({RigCommand::Kind::SendMorse, 0, "CQ\nT 1\r\tDE"});
  rig.command({RigCommand::Kind::StopMorse, 0, ""});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  const auto sawTheStop = [&] {
    std::lock_guard lock(heard);
    return std::find(commands.begin(), commands.end(), "\\stop_morse") != commands.end();
  };
  while (!sawTheStop() && std::chrono::steady_clock::now() < deadline) loop.runOnce(50ms);
  std::lock_guard lock(heard);
  std::vector<std::string> sets;
  std::copy_if(commands.begin(), commands.end(), std::back_inserter(sets),
               [](const std::string& c) { return c != "f" && c != "m"; });
  EXPECT_EQ(sets, (std::vector<std::string>{"b CQT 1DE", "\\stop_morse"}));
  EXPECT_TRUE(rig.takeFailures().empty());
}

TEST(HamlibRig, AModelHamlibDoesNotKnowIsNamed) {
  LibeventLoop loop;
  HamlibRig rig({999999, "/dev/null", 0}, loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, rig, [](const RigReading& r) { return !r.problem.empty(); }));
  EXPECT_EQ(rig.reading().problem, "hamlib knows no model 999999");
}

}  // namespace
}  // namespace kvl
