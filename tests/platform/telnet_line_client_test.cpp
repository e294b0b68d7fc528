// The cluster's line client against a node served by the test on a loopback port: the login at
// the node's prompts, every line handed over but the one too long, a cut connection told once
// and connected again, and a node that is not there told once however often it is tried.
#include "platform/telnet_line_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/libevent_loop.h"
#include "support/cluster_server.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::ClusterServer;

class Client {
 public:
  Client(int port, TelnetLogin login) : client_({"127.0.0.1", port}, std::move(login), loop_, [this] { take(); }) {}

  // Runs the loop until `wanted` holds for what came; false after ten seconds.
  bool until(const std::function<bool()>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!wanted()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop_.runOnce(50ms);
    }
    return true;
  }
  void runFor(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline) loop_.runOnce(50ms);
  }
  bool hasLine(const std::string& line) const { return std::ranges::find(lines, line) != lines.end(); }

  TelnetLineClient& client() { return client_; }
  std::vector<std::string> lines, faults;

 private:
  void take() {
    TelnetLineClient::News news = client_.take();
    lines.insert(lines.end(), news.lines.begin(), news.lines.end());
    faults.insert(faults.end(), news.faults.begin(), news.faults.end());
  }

  LibeventLoop loop_;
  TelnetLineClient client_;
};

constexpr const char* NodeSpot = "DX de K6XX: 14025.0 N6ABC CQP SCLA mobile 1845Z";
constexpr const char* SkimmerSpot = "DX de W3LPL-#: 14031.2 K6CCC CW 23 dB 25 WPM CQ 1846Z";

TEST(TelnetLineClient, LogsInAtThePromptsThenHandsOverEveryLineButOneTooLong) {
  ClusterServer node("\xff\xfb\x01Please enter your call: ");
  Client c(node.port(), {"N6XX", "s3cret", {"set/skimmer", "accept/spot by_zone 3"}});
  ASSERT_TRUE(node.waitForReceived("N6XX"));
  EXPECT_FALSE(c.client().send("DX 14000.0 W1AW")) << "not logged in before the password";
  ASSERT_TRUE(node.send("\r\npassword: "));
  ASSERT_TRUE(node.waitForReceived("accept/spot by_zone 3"));
  EXPECT_EQ(node.received(), (std::vector<std::string>{"N6XX", "s3cret", "set/skimmer", "accept/spot by_zone 3"}));

  const std::string tooLong(100 * 1024, 'x');
  ASSERT_TRUE(node.send(std::string(NodeSpot) + "\r\n\x01\x02 garbage \xfe\r\n" + tooLong + "\r\n" + SkimmerSpot +
                        "\r\n" + std::string(TelnetLineClient::LongestLine, 'y') + "\n"));
  ASSERT_TRUE(c.until([&] { return c.lines.size() >= 5; })) << c.lines.size();
  EXPECT_TRUE(c.hasLine(NodeSpot));
  EXPECT_TRUE(c.hasLine(SkimmerSpot));
  EXPECT_TRUE(c.hasLine(std::string(TelnetLineClient::LongestLine, 'y'))) << "a line of 1 KB is whole";
  EXPECT_TRUE(std::ranges::none_of(c.lines, [](const std::string& line) { return line.size() > 1024; }));
  EXPECT_TRUE(c.faults.empty());

  ASSERT_TRUE(c.client().send("DX 14025.0 N6ABC SCLA"));
  EXPECT_TRUE(node.waitForReceived("DX 14025.0 N6ABC SCLA"));
}

// Many nodes never ask for the password: whatever comes after the call but such a prompt (a
// greeting, the node's prompt, a spot) says the node took the call.
TEST(TelnetLineClient, ANodeThatNeverAsksForThePasswordHasLoggedUsInAtItsNextWords) {
  for (const std::string& after : std::vector<std::string>{
           "Hello N6XX, this is NODE\r\n", "N6XX de NODE 3-Jan-2027 2330Z >", std::string(NodeSpot) + "\r\n"}) {
    ClusterServer node;
    Client c(node.port(), {"N6XX", "s3cret", {"set/skimmer"}});
    ASSERT_TRUE(node.waitForReceived("N6XX")) << after;
    ASSERT_TRUE(node.send("\r\n" + after));
    ASSERT_TRUE(node.waitForReceived("set/skimmer")) << after;
    EXPECT_EQ(node.received(), (std::vector<std::string>{"N6XX", "set/skimmer"})) << "no password unasked: " << after;
    ASSERT_TRUE(c.client().send("DX 14025.0 N6ABC SCLA")) << after;
    EXPECT_TRUE(node.waitForReceived("DX 14025.0 N6ABC SCLA")) << after;
  }
}

TEST(TelnetLineClient, TellsACutOnceAndLogsInAgain) {
  ClusterServer node;
  Client c(node.port(), {"N6XX", std::nullopt, {"set/nobeep"}});
  ASSERT_TRUE(node.waitForReceived("set/nobeep"));
  node.cut();
  ASSERT_TRUE(c.until([&] { return !c.faults.empty(); }));
  EXPECT_NE(c.faults.front().find("lost"), std::string::npos) << c.faults.front();
  ASSERT_TRUE(node.waitForConnections(2));
  ASSERT_TRUE(node.waitForReceived("set/nobeep", 2)) << "logged in again, filters and all";
  ASSERT_TRUE(node.send(std::string(NodeSpot) + "\n"));
  ASSERT_TRUE(c.until([&] { return c.hasLine(NodeSpot); }));
  EXPECT_EQ(c.faults.size(), 1u);
}

TEST(TelnetLineClient, TellsANodeThatIsNotThereOnceWhileItTriesAgain) {
  int port = 0;
  {
    ClusterServer gone;
    port = gone.port();
  }
  Client c(port, {"N6XX", std::nullopt, {}});
  ASSERT_TRUE(c.until([&] { return !c.faults.empty(); }));
  EXPECT_NE(c.faults.front().find("cannot be reached"), std::string::npos) << c.faults.front();
  c.runFor(3500ms);  // the pauses of 1 and 2 s: two more tries
  EXPECT_EQ(c.faults.size(), 1u);
}

}  // namespace
}  // namespace kvl
