// The built kvl keys a message on the port KVL_TEST_SERIAL_PORT names while the operator
// types ten keys a second into the call field: DTR follows the message's schedule as closely
// as when nobody types, and the keys are all in the field.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cw/dtr_sampler.h"
#include "cw/ideal_keying.h"
#include "cw/test_serial_port.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int Speed = 20;
const std::string CqText = "KVL DE W1AW";  // F1 of station W1AW
const std::string TypedCall = "w6abcdefgh";
constexpr auto KeyInterval = std::chrono::milliseconds(100);
// The guardian's edges land within this of the schedule; the sampler's window adds to it.
constexpr auto Tolerance = std::chrono::microseconds(500);

// Only where the key changes: a gap and the letter space after it are one key-up on DTR.
std::vector<KeyEdge> Changes(const std::vector<KeyEdge>& steps) {
  std::vector<KeyEdge> changes;
  for (const KeyEdge& step : steps) {
    if (changes.empty() ? step.down : changes.back().down != step.down) changes.push_back(step);
  }
  return changes;
}

class SerialPortKeyingWhileTyping : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
    std::string whyNot;
    const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
    if (!port) GTEST_SKIP() << whyNot;
    if (port->devicePrefix != "/dev/ttyS") GTEST_SKIP() << "kvl keys only /dev/ttyS0-3, not " << port->device;
    sampler_ = std::make_unique<DtrSampler>(port->device);
    if (!sampler_->problem().empty()) GTEST_SKIP() << "no serial port to watch: " << sampler_->problem();
    StationSettings station = Station("W1AW", "NV");
    station.cwPort = static_cast<std::int16_t>(port->cwPort);
    station.cwSpeed = Speed;
    WriteStation(dir_.path(), station);
  }

  bool keyBecomes(bool down, std::chrono::milliseconds timeout) const {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (sampler_->dtr() != down) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  TempDir dir_;
  std::string kvl_;
  std::unique_ptr<DtrSampler> sampler_;
};

TEST_F(SerialPortKeyingWhileTyping, TheKeyFollowsTheScheduleWhileTenKeysASecondGoToTheCallField) {
  const std::vector<KeyEdge> schedule = IdealKeying(CqText, Speed);
  const std::vector<KeyEdge> ideal = Changes(schedule);
  TmuxSession session(KvlLine(kvl_, dir_.path()), dir_.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 25, "F1=CQ de")) << session.capture();

  sampler_->start();
  session.sendKeys({"F1"});
  ASSERT_TRUE(keyBecomes(true, std::chrono::seconds(5))) << "kvl never keyed the message\n" << session.capture();
  const auto keyingBegan = std::chrono::steady_clock::now();
  for (const char key : TypedCall) {
    session.sendText(std::string(1, key));
    std::this_thread::sleep_for(KeyInterval);
  }
  EXPECT_TRUE(RowShows(session, 16, TypedCall)) << "the keys typed while sending are not in the call field\n"
                                                << session.capture();
  // The message has ended once the last key-up of its schedule is behind us, with room to spare.
  std::this_thread::sleep_until(keyingBegan + schedule.back().at + std::chrono::milliseconds(300));
  const std::vector<DtrSampler::Edge> edges = sampler_->stop();

  ASSERT_EQ(edges.size(), ideal.size()) << "the message was not keyed whole";
  std::chrono::nanoseconds worst{0};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edges[i].dtr, ideal[i].down);
    const auto off = (edges[i].at - edges.front().at) - ideal[i].at;
    const auto allowed = Tolerance + edges[i].window + edges.front().window;
    EXPECT_LE(std::abs(off.count()), std::chrono::nanoseconds(allowed).count()) << "edge off the schedule";
    worst = std::max(worst, std::chrono::nanoseconds(std::abs(off.count())));
  }
  std::printf("%zu edges, the worst %.3f ms off the schedule\n", edges.size(), worst.count() / 1e6);
  EXPECT_FALSE(sampler_->dtr()) << "the key was left down";
}

// The same on the side tone, without a port: Esc while the message is heard stops it and
// leaves the typed call as it was, and once the stopped text has ended Esc leaves the line.
TEST(CwWhileTypingEndToEnd, EscStopsTheSideToneAndKeepsTheCallThenLeavesAsEver) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> kvl = BuiltKvl();
  if (!kvl) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  const TempDir dir;
  StationSettings station = Station("W1AW", "NV");
  station.cwSpeed = 12;  // the message takes some ten seconds
  WriteStation(dir.path(), station);
  TmuxSession session(KvlLine(*kvl, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 25, "F1=CQ de")) << session.capture();

  session.sendKeys({"F1"});
  session.sendText("w6a");
  ASSERT_TRUE(RowShows(session, 16, "w6a")) << session.capture();
  session.sendKeys({"Escape"});
  session.sendText("b");
  EXPECT_TRUE(RowShows(session, 16, "w6ab")) << "Esc during sending did more than stop it\n" << session.capture();

  // The stopped text ends after its element; until then an Esc is the keyer's too.
  bool left = false;
  for (int attempt = 0; attempt < 10 && !left; ++attempt) {
    session.sendKeys({"Escape"});
    left = RowShows(session, 25, MainKeyBar, std::chrono::seconds(1));
  }
  EXPECT_TRUE(left) << "the keyer never heard that the stopped text ended\n" << session.capture();
}

}  // namespace
}  // namespace kvl::test
