// The built kvl under tmux sending its CW through the radio's own keyer: hamlib's dummy radio
// behind a real rigctld, with a relay of the test's own in front of it that writes down every
// command kvl sends. A message key sends its text and the speed; Esc sends the stop, and since
// the dummy cannot stop, row 24 says the radio finishes its text, while the text waiting behind
// it never goes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/rigctld_process.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr int PaneCols = 110;
// Slow enough that a text is still at the radio when the next key and Esc come: the F1 text
// "KVL DE N7XX" is 110 units of 40 ms, 4.4 s.
constexpr int Speed = 30;
constexpr auto CqSendingTime = 4400ms;

int PortOf(const std::string& address) { return std::stoi(address.substr(address.rfind(':') + 1)); }

// Passes every byte between kvl and rigctld, one connection at a time, and keeps the lines kvl
// sent, apart from the readings of frequency and mode that the radio's thread polls.
class RecordingRelay {
 public:
  explicit RecordingRelay(int rigctldPort) : rigctldPort_(rigctldPort), worker_([this] { run(); }) {}
  ~RecordingRelay() {
    stop_ = true;
    worker_.join();
  }
  RecordingRelay(const RecordingRelay&) = delete;
  RecordingRelay& operator=(const RecordingRelay&) = delete;

  std::string address() const { return listener_.address(); }

  std::vector<std::string> commands() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const Sent& sent : sent_) lines.push_back(sent.line);
    return lines;
  }

  // When the relay passed the n-th command (from 0) on to rigctld.
  std::chrono::steady_clock::time_point passedAt(std::size_t n) const {
    std::lock_guard lock(mutex_);
    return sent_.at(n).at;
  }

  // Waits until the commands satisfy `wanted`; false after fifteen seconds.
  bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& wanted) const {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!wanted(commands())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 private:
  void run() {
    while (!stop_) {
      pollfd listening{listener_.fd(), POLLIN, 0};
      if (::poll(&listening, 1, 20) <= 0) continue;
      const int client = ::accept(listener_.fd(), nullptr, nullptr);
      if (client < 0) continue;
      const int rigctld = connectToRigctld();
      if (rigctld >= 0) pass(client, rigctld);
      if (rigctld >= 0) ::close(rigctld);
      ::close(client);
    }
  }

  int connectToRigctld() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(rigctldPort_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return fd;
    ::close(fd);
    return -1;
  }

  // Until either end hangs up, or the test is over.
  void pass(int client, int rigctld) {
    std::string line;
    while (!stop_) {
      pollfd ends[2] = {{client, POLLIN, 0}, {rigctld, POLLIN, 0}};
      if (::poll(ends, 2, 20) <= 0) continue;
      char bytes[4096];
      if (ends[0].revents != 0) {
        const ssize_t got = ::recv(client, bytes, sizeof bytes, 0);
        if (got <= 0 || ::send(rigctld, bytes, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got) return;
        record(line, std::string(bytes, static_cast<std::size_t>(got)));
      }
      if (ends[1].revents != 0) {
        const ssize_t got = ::recv(rigctld, bytes, sizeof bytes, 0);
        if (got <= 0 || ::send(client, bytes, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got) return;
      }
    }
  }

  void record(std::string& line, const std::string& bytes) {
    for (const char c : bytes) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line != "f" && line != "m") {
        std::lock_guard lock(mutex_);
        sent_.push_back({std::chrono::steady_clock::now(), line});
      }
      line.clear();
    }
  }

  int rigctldPort_;
  SilentListener listener_;
  struct Sent {
    std::chrono::steady_clock::time_point at;
    std::string line;
  };
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

bool Holds(const std::vector<std::string>& commands, const std::string& command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::size_t CountOf(const std::vector<std::string>& commands, const std::string& command) {
  return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

TEST(RadioKeyerEndToEnd, MessageKeysAndEscGoToTheRadiosKeyer) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(7030000, "CW"));
  RecordingRelay relay(PortOf(rigctld.address()));
  TempDir dir;
  StationSettings station = Station("N7XX", "NV");
  station.cwSpeed = Speed;  // no CW port: only the radio keys
  WriteStation(dir.path(), station);
  WriteFileBytes(dir.path() / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + relay.address() + "\n[cw]\nkeyer = radio\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, 25);
  ASSERT_TRUE(session.waitFor("Radio 7030.00 kHz")) << session.capture();
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "CW    40     1")) << session.capture();

  // F1 in the call field: the speed, then the text.
  const std::string cq = "b KVL DE N7XX";
  const std::string speed = "L KEYSPD " + std::to_string(Speed);
  session.sendKeys({"F1"});
  ASSERT_TRUE(relay.waitUntil([&](const std::vector<std::string>& c) { return Holds(c, cq); })) << session.capture();
  EXPECT_EQ(relay.commands(), (std::vector<std::string>{speed, cq}));

  // F3 waits behind it in KVL; Esc sends the stop, which the dummy cannot carry out.
  session.sendKeys({"F3"});
  session.sendKeys({"Escape"});
  ASSERT_TRUE(relay.waitUntil([](const std::vector<std::string>& c) { return Holds(c, "\\stop_morse"); }));
  EXPECT_TRUE(RowShows(session, 24, "The radio cannot stop its CW: it finishes the text it has")) << session.capture();
  EXPECT_TRUE(RowShows(session, 16, "CW    40     1")) << "Esc stayed the keyer's\n" << session.capture();

  // The next text goes to the radio; the dropped F3 never went.
  session.sendKeys({"F1"});
  ASSERT_TRUE(relay.waitUntil([&](const std::vector<std::string>& c) { return CountOf(c, cq) == 2; }))
      << session.capture();
  EXPECT_EQ(relay.commands(), (std::vector<std::string>{speed, cq, "\\stop_morse", speed, cq}));

  // Now that KVL knows, Esc asks the radio for no stop: the text at the radio counts as going out
  // to its end, F3 behind it is dropped, and F2 waits in KVL until the radio is done.
  session.sendKeys({"F3"});
  session.sendKeys({"Escape"});
  session.sendKeys({"F2"});
  const std::string deN7xx = "b DE N7XX";
  ASSERT_TRUE(relay.waitUntil([&](const std::vector<std::string>& c) { return Holds(c, deN7xx); }))
      << session.capture();
  EXPECT_EQ(relay.commands(), (std::vector<std::string>{speed, cq, "\\stop_morse", speed, cq, speed, deN7xx}));
  const auto waited = relay.passedAt(6) - relay.passedAt(4);
  EXPECT_GE(waited, CqSendingTime - 100ms) << "F2 waited for the radio's text";
  EXPECT_LE(waited, CqSendingTime + 1s) << "and went once the radio was done";
  EXPECT_TRUE(RowShows(session, 16, "CW    40     1")) << "each Esc stayed the keyer's\n" << session.capture();
}

}  // namespace
}  // namespace kvl::test
