// The key line's guardian process: it keeps nothing of the program but its channel, lifts
// the key at once when asked in the middle of an element, lowers DTR when the program's end
// of the channel closes (watched through modem lines in shared memory on every run), and keys
// nothing on a port that another guardian holds.
#include "platform/guarded_key_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cw/dtr_sampler.h"
#include "cw/test_serial_port.h"
#include "platform/file_descriptor.h"
#include "platform/libevent_loop.h"
#include "support/rigctld_process.h"
#include "support/shared_modem_lines.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr double OneMillisecond = 1e6;  // nanoseconds per unit

// The PTT as the voice keyer keys it: asked for, then its answer taken on a loop.
Status KeyPtt(GuardedKeyLine& keyLine, const PttRoute& route) {
  const Status asked = keyLine.on(route);
  if (!asked) return asked;
  LibeventLoop loop;
  std::optional<Status> answer;
  const EventLoop::Watch keyed = keyLine.whenKeyed(loop, [&](const Status& status) { answer = status; });
  while (!answer) loop.runOnce(std::chrono::milliseconds(100));
  return *answer;
}

std::vector<std::string> DescriptorTargets(pid_t pid) {
  std::vector<std::string> targets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code unreadable;
    targets.push_back(std::filesystem::read_symlink(entry.path(), unreadable).string());
  }
  return targets;
}

TEST(KeyLineGuardianTest, HoldsNothingOfTheProgramButItsChannelAndLivesInItsOwnSession) {
  const TempDir dir;
  // Stands for the log's lock: a descriptor the program holds that no exec would close.
  FileDescriptor logLock(::open((dir / "KVL.MDB").c_str(), O_RDWR | O_CREAT, 0666));
  ASSERT_TRUE(logLock.valid());

  GuardedKeyLine keyLine("/nonexistent/ttyS", dir.path());
  // The answer comes from the guardian, so it has set itself up by then.
  EXPECT_EQ(keyLine.open(1).message(), "Cannot key /nonexistent/ttyS0: No such file or directory");

  const pid_t guardian = keyLine.guardianPid();
  ASSERT_GT(guardian, 0);
  EXPECT_EQ(::getsid(guardian), guardian);
  for (const std::string& target : DescriptorTargets(guardian)) {
    EXPECT_TRUE(target == "/dev/null" || target.rfind("socket:", 0) == 0) << "the guardian holds " << target;
  }
}

bool WaitForLines(const SharedModemLines& lines, int wanted) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (lines.lines() != wanted) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A key-down of 100 s on port 1, a plain file standing for the device.
void KeyDownForLong(GuardedKeyLine& keyLine, const SharedModemLines& lines) {
  ASSERT_TRUE(keyLine.open(1));
  keyLine.start({OneMillisecond, {{true, 100'000}, {false, 1}}});
  ASSERT_TRUE(WaitForLines(lines, TIOCM_DTR));
}

// However the program ends (its key line destroyed, or the program killed where it stands),
// the channel's close lifts the key in the middle of the element.
TEST(KeyLineGuardianTest, TheProgramsEndOfTheChannelClosingWithTheKeyDownLowersDtr) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the program is killed" : "the key line goes away");
    const TempDir dir;
    WriteFileBytes(dir / "ttyFake0", "");
    SharedModemLines lines;
    if (killed) {
      const pid_t program = ::fork();
      ASSERT_GE(program, 0);
      if (program == 0) {
        GuardedKeyLine keyLine((dir / "ttyFake").string(), dir.path(), lines);
        KeyDownForLong(keyLine, lines);
        if (lines.lines() != TIOCM_DTR) ::_exit(1);
        ::raise(SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(program, &status, 0), program);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the program did not get to key down";
    } else {
      GuardedKeyLine keyLine((dir / "ttyFake").string(), dir.path(), lines);
      KeyDownForLong(keyLine, lines);
    }
    EXPECT_EQ(lines.dtrRaises(), 1);
    EXPECT_TRUE(WaitForLines(lines, 0)) << "the lines stay at " << lines.lines();
  }
}

// The PTT the guardian holds, RTS or the radio's through rigctld, goes off with the program
// however it ends; the key line's DTR stays as it was the while.
TEST(KeyLineGuardianTest, TheProgramsEndOfTheChannelClosingWithThePttOnDropsIt) {
  const bool rigctld = RigctldProcess::Available();
  for (const bool radio : {false, true}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(radio ? "the radio's PTT" : "RTS") + (killed ? ", the program is killed" : ""));
      if (radio && !rigctld) continue;
      const TempDir dir;
      WriteFileBytes(dir / "ttyFake0", "");
      SharedModemLines lines;
      std::optional<RigctldProcess> rig;
      if (radio) rig.emplace();
      const PttRoute route =
          radio ? PttRoute{PttRoute::Line::Radio, 0, rig->address()} : PttRoute{PttRoute::Line::Rts, 1, ""};
      auto on = [&] { return radio ? rig->transmitting() == true : lines.lines() == TIOCM_RTS; };
      if (killed) {
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
          GuardedKeyLine keyLine((dir / "ttyFake").string(), dir.path(), lines);
          if (!KeyPtt(keyLine, route)) ::_exit(1);
          ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the program did not get the PTT on";
      } else {
        GuardedKeyLine keyLine((dir / "ttyFake").string(), dir.path(), lines);
        ASSERT_TRUE(KeyPtt(keyLine, route));
        EXPECT_TRUE(on());
      }
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (on() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_FALSE(on()) << "the PTT stayed on";
      EXPECT_EQ(lines.dtrRaises(), 0);
    }
  }
}

// The PTT's answer may still be on its way when the next request is answered: neither is taken
// for the other.
TEST(KeyLineGuardianTest, AReplyAwaitedBehindThePttsAnswerIsNotTakenForIt) {
  const TempDir dir;
  WriteFileBytes(dir / "ttyFake0", "");
  SharedModemLines lines;
  GuardedKeyLine keyLine((dir / "ttyFake").string(), dir.path(), lines);
  LibeventLoop loop;
  std::optional<Status> answer;
  ASSERT_TRUE(keyLine.on({PttRoute::Line::Rts, 1, ""}));
  const EventLoop::Watch keyed = keyLine.whenKeyed(loop, [&](const Status& status) { answer = status; });
  EXPECT_EQ(keyLine.open(2).message(), "Cannot key " + (dir / "ttyFake1").string() + ": No such file or directory");
  ASSERT_TRUE(answer) << "the PTT's answer read on the way was not told";
  EXPECT_TRUE(*answer) << answer->message();
}

// The guardian's own port, watched from a descriptor opened before it: every open raises
// DTR and RTS, and the guardian's open must lower them again.
class SerialPortGuardianTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
    if (!port) GTEST_SKIP() << whyNot;
    port_ = *port;
    sampler_.emplace(port_.device);
    if (!sampler_->problem().empty()) GTEST_SKIP() << "no serial port to key: " << sampler_->problem();
  }

  bool keyGoesDown() const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!sampler_->dtr()) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  TestSerialPort port_;
  std::optional<DtrSampler> sampler_;
};

TEST_F(SerialPortGuardianTest, ALiftInTheMiddleOfAnElementLiftsTheKeyAtOnce) {
  GuardedKeyLine keyLine(port_.devicePrefix);
  ASSERT_TRUE(keyLine.open(port_.cwPort));
  ASSERT_FALSE(sampler_->dtr());

  keyLine.start({OneMillisecond, {{true, 100'000}, {false, 1}}});  // a key-down of 100 s
  ASSERT_TRUE(keyGoesDown());
  EXPECT_FALSE(keyLine.awaitEnd(std::chrono::milliseconds(0)));
  keyLine.keyUp();

  EXPECT_FALSE(sampler_->dtr()) << "the key is still down once the lift has returned";
  EXPECT_TRUE(keyLine.awaitEnd(std::chrono::milliseconds(0)));
}

// Esc ends a text after the element being keyed: the key stays down to the element's end,
// and nothing after the letter space that follows is keyed.
TEST_F(SerialPortGuardianTest, AStopInTheMiddleOfAnElementKeysItToItsEndAndNothingMore) {
  GuardedKeyLine keyLine(port_.devicePrefix);
  ASSERT_TRUE(keyLine.open(port_.cwPort));
  const KeyingSchedule twoDashes{OneMillisecond, {{true, 300}, {false, 20}, {true, 300}, {false, 80, true}}, 80};

  sampler_->start();
  const auto started = std::chrono::steady_clock::now();
  keyLine.start(twoDashes);
  ASSERT_TRUE(keyGoesDown());
  keyLine.stopAfterElement();
  EXPECT_TRUE(sampler_->dtr()) << "the stop cut the element short";
  while (!keyLine.awaitEnd(std::chrono::milliseconds(100))) {
  }
  const auto ended = std::chrono::steady_clock::now() - started;
  const std::vector<DtrSampler::Edge> edges = sampler_->stop();
  EXPECT_EQ(edges.size(), 2u) << "only the first dash was keyed";
  EXPECT_GE(ended, std::chrono::milliseconds(300 + 20 + 80)) << "the dash, its gap and a letter space are waited out";
  EXPECT_LT(ended, std::chrono::milliseconds(300 + 20 + 300)) << "the second dash was waited for";
  EXPECT_FALSE(sampler_->dtr());
}

TEST_F(SerialPortGuardianTest, ASecondGuardianOnTheSamePortKeysNothingAndSaysItIsInUse) {
  GuardedKeyLine first(port_.devicePrefix);
  ASSERT_TRUE(first.open(port_.cwPort));
  GuardedKeyLine second(port_.devicePrefix);
  const Status opened = second.open(port_.cwPort);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.message(), "Cannot key " + port_.device + ": in use by another program");

  sampler_->start();
  second.start({OneMillisecond, {{true, 20}, {false, 20}, {true, 20}, {false, 1}}});
  while (!second.awaitEnd(std::chrono::milliseconds(100))) {
  }
  EXPECT_TRUE(sampler_->stop().empty()) << "the second guardian keyed the port";
  EXPECT_FALSE(sampler_->dtr());
}

}  // namespace
}  // namespace kvl::test
