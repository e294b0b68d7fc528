// The built kvl under tmux with hamlib's dummy radio behind a real rigctld: the entry line
// follows the radio while it waits, keeps a QSO's mode and band once a call is typed, stores
// the radio's frequency, and goes on typing when the radio is gone or never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

// Wide enough for the status panel, where kvl says what it read of the radio.
constexpr int PaneCols = 110;

void Type(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

StationSettings CwStation() {
  StationSettings station = Station("N7XX", "NV");
  station.cwSpeed = 25;  // CW active, no CW port: nothing is keyed
  return station;
}

void WriteRig(const std::filesystem::path& dir, const std::string& device) {
  WriteFileBytes(dir / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + device + "\n");
}

bool PanelShows(const TmuxSession& session, const std::string& text) { return session.waitFor(text); }

std::string Row25(const TmuxSession& session) { return session.row(25); }

TEST(RigEndToEnd, TheEntryLineFollowsTheRadioUntilACallIsTyped) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(7030000, "CW"));
  TempDir dir;
  WriteStation(dir.path(), CwStation());
  WriteRig(dir.path(), rigctld.address());
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, 25);
  ASSERT_TRUE(PanelShows(session, "Radio 7030.00 kHz")) << session.capture();

  // Enter on the empty mode and band fields takes the radio's.
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "CW    40     1")) << session.capture();
  ASSERT_TRUE(RowShows(session, 25, "F1=")) << "CW is active: the message keys are labelled";

  // Waiting in the empty call field, the line moves with the radio, and CW goes with the mode.
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return Row25(session).find("F1=") == std::string::npos; }))
      << Row25(session);
  Type(session, {"w6abc", "12", "scla"});
  ASSERT_TRUE(RowShows(session, 17, "PH    20     1  W6ABC")) << session.capture();

  // A move once the call is typed leaves that QSO as it was; the next one follows.
  session.sendText("k6xyz");
  ASSERT_TRUE(rigctld.tune(21050000, "CW"));
  ASSERT_TRUE(PanelShows(session, "Radio 21050.00 kHz")) << session.capture();
  EXPECT_TRUE(RowShows(session, 16, "PH    20     2  k6xyz")) << session.capture();
  session.sendKeys({"Enter"});
  Type(session, {"5", "lax"});
  ASSERT_TRUE(RowShows(session, 17, "PH    20     2  K6XYZ")) << session.capture();
  ASSERT_TRUE(RowShows(session, 16, "CW    15     3")) << session.capture();

  // A typed band wins over the radio's for its QSO.
  session.sendKeys({"Home", "Enter"});
  Type(session, {"10"});
  ASSERT_TRUE(RowShows(session, 16, "CW    10     3")) << session.capture();
  Type(session, {"n6abc", "33", "org"});
  ASSERT_TRUE(RowShows(session, 17, "CW    10     3  N6ABC")) << session.capture();

  // 50.125 MHz is band 6.
  ASSERT_TRUE(rigctld.tune(50125000, "USB"));
  ASSERT_TRUE(RowShows(session, 16, "PH     6     4")) << session.capture();
  Type(session, {"ki6def", "101", "sdgo"});
  ASSERT_TRUE(RowShows(session, 17, "PH     6     4  KI6DEF")) << session.capture();

  // A mode the log has none for gives no default: the band follows, the mode field asks.
  ASSERT_TRUE(rigctld.tune(14080000, "PKTUSB"));
  ASSERT_TRUE(PanelShows(session, "PKTUSB: no log mode")) << session.capture();
  ASSERT_TRUE(RowShows(session, 16, "PH    20     5")) << session.capture();
  session.sendKeys({"Home", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "\u2551 __   ")) << session.capture();
  Type(session, {"c"});
  ASSERT_TRUE(RowShows(session, 16, "CW   ___")) << session.capture();

  // A typed mode stays while only the radio's band moves; a move of its mode is followed.
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  ASSERT_TRUE(PanelShows(session, "USB = PH 20")) << session.capture();
  Type(session, {""});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     5")) << session.capture();
  ASSERT_TRUE(rigctld.tune(7250000, "LSB"));
  ASSERT_TRUE(RowShows(session, 16, "CW    40     5")) << session.capture();
  ASSERT_TRUE(rigctld.tune(7030000, "CW"));
  ASSERT_TRUE(PanelShows(session, "CW = CW 40")) << session.capture();
  ASSERT_TRUE(rigctld.tune(7250000, "USB"));
  ASSERT_TRUE(RowShows(session, 16, "PH    40     5")) << session.capture();

  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next key is not Alt with a key
  session.sendKeys({"F7"});
  ASSERT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
  session.sendText("y");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("Finished generating your Contest Log Entry.")) << session.capture();
  session.sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<kvl::Qso> qsos = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 4u);
  const std::vector<std::string> freqs = {FreqText(qsos[0]), FreqText(qsos[1]), FreqText(qsos[2]), FreqText(qsos[3])};
  EXPECT_EQ(freqs, (std::vector<std::string>{"14250000", "", "", "50125000"}))
      << "only a frequency inside the QSO's band is kept";
  std::vector<std::string> frequencyColumns;
  std::istringstream cabrillo(ReadFileBytes(dir / "N7XX.CBR"));
  for (std::string line; std::getline(cabrillo, line);) {
    if (line.rfind("QSO: ", 0) == 0) frequencyColumns.push_back(line.substr(0, 14));
  }
  EXPECT_EQ(frequencyColumns,
            (std::vector<std::string>{"QSO: 14250 PH ", "QSO: 14000 PH ", "QSO: 28000 CW ", "QSO:    50 PH "}));
}

int Occurrences(const std::string& text, const std::string& word) {
  int count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST(RigEndToEnd, ARadioLostInTheMiddleOfAQsoIsToldOnceAndFollowedAgainWhenBack) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  TempDir dir;
  WriteStation(dir.path(), CwStation());
  WriteRig(dir.path(), rigctld.address());
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, 25);
  session.copyOutputTo(dir / "pane.out");
  ASSERT_TRUE(PanelShows(session, "Radio 14250.00 kHz")) << session.capture();
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();

  Type(session, {"w6abc"});
  rigctld.stop();
  ASSERT_TRUE(PanelShows(session, "Radio not connected")) << session.capture();
  Type(session, {"12"});
  ASSERT_TRUE(RowShows(session, 24, "Radio cannot be reached")) << session.capture();
  Type(session, {"scla"});
  ASSERT_TRUE(RowShows(session, 17, "PH    20     1  W6ABC")) << session.capture();

  // Retries go on unseen; back, the radio moves the waiting line without a key.
  rigctld.restart();
  ASSERT_TRUE(rigctld.tune(7030000, "CW"));
  ASSERT_TRUE(RowShows(session, 16, "CW    40     2")) << session.capture();
  Type(session, {"k6xyz", "5", "lax"});
  ASSERT_TRUE(RowShows(session, 17, "CW    40     2  K6XYZ")) << session.capture();

  std::ifstream out(dir / "pane.out", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Occurrences(written, "Radio cannot be reached"), 1);
  const std::vector<kvl::Qso> qsos = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(FreqText(qsos[0]), "") << "no radio was read when it was stored";
  EXPECT_EQ(FreqText(qsos[1]), "7030000");
}

// The notice waits for the next field while a call is typed: a radio back by then is not told
// as lost, and a notice on row 24 goes when the radio is back.
TEST(RigEndToEnd, TheRadiosNoticeNeverOutlivesTheLoss) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  TempDir dir;
  WriteStation(dir.path(), CwStation());
  WriteRig(dir.path(), rigctld.address());
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, 25);
  session.copyOutputTo(dir / "pane.out");
  ASSERT_TRUE(PanelShows(session, "Radio 14250.00 kHz")) << session.capture();
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();

  session.sendText("w6abc");
  rigctld.stop();
  ASSERT_TRUE(PanelShows(session, "Radio not connected")) << session.capture();
  rigctld.restart();
  ASSERT_TRUE(rigctld.tune(14260000, "USB"));
  ASSERT_TRUE(PanelShows(session, "Radio 14260.00 kHz")) << session.capture();
  Type(session, {"", "12", "scla"});
  ASSERT_TRUE(RowShows(session, 17, "PH    20     1  W6ABC")) << session.capture();
  {
    std::ifstream out(dir / "pane.out", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Occurrences(written, "Radio cannot be reached"), 0) << session.capture();
  }

  Type(session, {"k6xyz"});
  rigctld.stop();
  ASSERT_TRUE(PanelShows(session, "Radio not connected")) << session.capture();
  Type(session, {"5"});
  ASSERT_TRUE(RowShows(session, 24, "Radio cannot be reached")) << session.capture();
  rigctld.restart();
  ASSERT_TRUE(rigctld.tune(14270000, "USB"));
  ASSERT_TRUE(PanelShows(session, "Radio 14270.00 kHz")) << session.capture();
  EXPECT_TRUE(session.waitUntil([&](const std::string&) {
    return session.row(24).find("Radio cannot be reached") == std::string::npos;
  })) << session.capture();
}

// Takes connections and reads what comes, never answering; counts the connections closed, so a
// test can tell that the radio's thread is waiting for an answer right now.
class MuteRadio {
 public:
  MuteRadio() : worker_([this] { serve(); }) {}
  ~MuteRadio() {
    stop_ = true;
    worker_.join();
  }
  std::string address() const { return listener_.address(); }
  int open() const { return open_; }
  int closed() const { return closed_; }

 private:
  void serve() {
    std::vector<int> clients;
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_.fd(), POLLIN, 0}};
      for (int client : clients) fds.push_back({client, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) clients.push_back(::accept(listener_.fd(), nullptr, nullptr));
      for (std::size_t i = 1; i < fds.size(); ++i) {
        char buffer[256];
        if ((fds[i].revents & (POLLIN | POLLHUP)) && ::recv(fds[i].fd, buffer, sizeof buffer, 0) <= 0) {
          ::close(fds[i].fd);
          std::erase(clients, fds[i].fd);
          ++closed_;
        }
      }
      open_ = static_cast<int>(clients.size());
    }
    for (int client : clients) ::close(client);
  }

  SilentListener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> open_{0};
  std::atomic<int> closed_{0};
  std::thread worker_;
};

TEST(RigEndToEnd, KeysEchoWhileTheRadioNeverAnswers) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  MuteRadio radio;
  TempDir dir;
  WriteStation(dir.path(), CwStation());
  WriteRig(dir.path(), radio.address());
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, 25);
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();
  session.sendKeys({"F1"});
  Type(session, {"c", "20"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     1")) << session.capture();

  // Typed while the radio's thread waits on its silent connection, the call shows before that
  // wait ends; a wait on the keyboard's thread would hold the echo back until then.
  bool echoedDuringTheWait = false;
  for (int attempt = 0; attempt < 5 && !echoedDuringTheWait; ++attempt) {
    ASSERT_TRUE(session.waitUntil([&](const std::string&) { return radio.open() > 0; })) << "kvl never connects";
    const int closedBefore = radio.closed();
    session.sendText("W6ABC");
    ASSERT_TRUE(RowShows(session, 16, "CW    20     1  W6ABC")) << session.capture();
    echoedDuringTheWait = radio.closed() == closedBefore && radio.open() > 0;
    session.sendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    ASSERT_TRUE(
        session.waitUntil([&](const std::string&) { return session.row(16).find("W6ABC") == std::string::npos; }));
  }
  EXPECT_TRUE(echoedDuringTheWait);

  // Leaving never waits for the radio's thread.
  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

// A loopback listener whose queue one connection of its own fills: any further connect waits
// for minutes, as one to a radio's address that drops every packet does.
class FullListener {
 public:
  FullListener() {
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length_) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::connect(filler_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
      throw std::runtime_error("no loopback listener");
    }
  }
  ~FullListener() {
    ::close(filler_);
    ::close(listener_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(ntohs(address_.sin_port)); }

 private:
  int listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address_{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
  socklen_t length_ = sizeof address_;
};

TEST(RigEndToEnd, AConnectThatNeverEndsHoldsUpNeitherTheKeysNorTheExit) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  FullListener radio;
  TempDir dir;
  WriteStation(dir.path(), CwStation());
  WriteRig(dir.path(), radio.address());
  // The shell stays to tell how kvl ended: an exit beside a thread still in hamlib is clean.
  TmuxSession session(KvlLine(*binary, dir.path()) + "; echo kvl ended with $?; sleep 60", dir.path(), PaneCols, 25);
  ASSERT_TRUE(session.waitFor("Radio connecting")) << session.capture();
  session.sendKeys({"F1"});
  Type(session, {"c", "20"});
  session.sendText("W6ABC");
  ASSERT_TRUE(RowShows(session, 16, "CW    20     1  W6ABC")) << session.capture();
  EXPECT_TRUE(session.waitFor("Radio connecting")) << "the radio's thread is still in its connect";

  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitFor("kvl ended with 0")) << "kvl waits for the radio's thread\n" << session.capture();
}

}  // namespace
}  // namespace kvl::test
