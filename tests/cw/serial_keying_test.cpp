// PARIS keyed on the serial port KVL_TEST_SERIAL_PORT names, through the real key line and
// its guardian, watched on DTR from a second thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "cw/dtr_sampler.h"
#include "cw/test_serial_port.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

// The elements as keyed: a key-down of under two dots is a dot. Letters are not split,
// since a key-down pattern alone does not show where they end.
std::string KeyedElements(const std::vector<DtrSampler::Edge>& edges, std::chrono::duration<double> dot) {
  std::string elements;
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
    elements += edges[i + 1].at - edges[i].at < 2 * dot ? '.' : '-';
  }
  return elements;
}

TEST(SerialKeyingTest, KeysParisOnDtrAndLeavesTheKeyUp) {
  std::string whyNot;
  const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
  if (!port) GTEST_SKIP() << whyNot;
  DtrSampler sampler(port->device);
  if (!sampler.problem().empty()) GTEST_SKIP() << "no serial port to key: " << sampler.problem();

  GuardedKeyLine keyLine(port->devicePrefix);
  const Status opened = keyLine.open(port->cwPort);
  if (!opened) GTEST_SKIP() << opened.message();
  FakeTimer unusedClock;
  RecordingSpeaker speaker{unusedClock};
  LibeventLoop loop;
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  settings.cwSpeed = 20;
  settings.cwPort = static_cast<std::int16_t>(port->cwPort);
  keyer.keyingEnabled = true;
  keyer.cwText = "PARIS";

  ASSERT_FALSE(sampler.dtr()) << "the key line was not lifted after opening";
  sampler.start();
  keyer.send(settings);
  while (keyer.sending()) loop.runOnce();
  const std::vector<DtrSampler::Edge> edges = sampler.stop();

  EXPECT_EQ(keyer.takeNotice(), std::nullopt);
  EXPECT_TRUE(speaker.events.empty());
  ASSERT_GT(sampler.samples(), 0);
  // P .--.  A .-  R .-.  I ..  S ...: fourteen elements, each a rise and a fall of DTR.
  ASSERT_EQ(edges.size(), 28u);
  for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(edges[i].dtr, i % 2 == 0) << "edge " << i;
  EXPECT_EQ(KeyedElements(edges, std::chrono::milliseconds(60)), ".--..-.-......");
  EXPECT_FALSE(sampler.rtsSeen()) << "RTS was raised while keying";
  EXPECT_FALSE(sampler.dtr()) << "the key was left down";
}

// A message key pressed while another text goes out: the first is keyed whole, the second
// right after it, and the keyer is idle again.
TEST(SerialKeyingTest, ATextHandedOverWhileAnotherIsKeyedFollowsIt) {
  std::string whyNot;
  const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
  if (!port) GTEST_SKIP() << whyNot;
  DtrSampler sampler(port->device);
  if (!sampler.problem().empty()) GTEST_SKIP() << "no serial port to key: " << sampler.problem();

  GuardedKeyLine keyLine(port->devicePrefix);
  // Opened before the watch begins, since the open itself moves DTR.
  const Status opened = keyLine.open(port->cwPort);
  if (!opened) GTEST_SKIP() << opened.message();
  FakeTimer unusedClock;
  RecordingSpeaker speaker{unusedClock};
  LibeventLoop loop;
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  settings.cwSpeed = 20;
  settings.cwPort = static_cast<std::int16_t>(port->cwPort);
  keyer.keyingEnabled = true;

  sampler.start();
  keyer.cwText = "PARIS";
  keyer.send(settings);
  loop.runOnce(std::chrono::milliseconds(200));
  keyer.cwText = "E";
  keyer.send(settings);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (keyer.sending() && std::chrono::steady_clock::now() < giveUp) loop.runOnce(std::chrono::milliseconds(100));
  const std::vector<DtrSampler::Edge> edges = sampler.stop();

  EXPECT_FALSE(keyer.sending()) << "the keyer never heard the end";
  EXPECT_EQ(KeyedElements(edges, std::chrono::milliseconds(60)), ".--..-.-.......") << "PARIS, then E";
  EXPECT_FALSE(sampler.dtr()) << "the key was left down";
}

}  // namespace
}  // namespace kvl::test
