// The built kvl ended while it keys the transmitter on /dev/ttyS0: by SIGTERM, by SIGHUP, and
// by the terminal window going away. The key comes up, the terminal is restored where there
// still is one, and the QSOs logged before are all in a log that was closed properly. (The
// signals at the idle main menu are tested with the rest of the program's spine.)
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "cw/dtr_sampler.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string Port1Device = "/dev/ttyS0";
// At 12 wpm this takes more than half a minute, far longer than any test waits.
const std::string LongText = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS";

struct LoggedQso {
  const char* call;
  const char* number;
  const char* county;
};
const LoggedQso BeforeTheSignal[] = {{"W6ABC", "5", "SCLA"}, {"K7XYZ", "12", "ALA"}};

class SerialPortKeyingEnded : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
    // Watching from our own descriptor, opened first, keeps the line as kvl leaves it.
    sampler_ = std::make_unique<DtrSampler>(Port1Device);
    if (!sampler_->problem().empty()) GTEST_SKIP() << "no serial port to watch: " << sampler_->problem();
    ASSERT_TRUE(LowerTheLines()) << "cannot lower DTR and RTS on " << Port1Device;
    StationSettings station = Station("W1AW", "NV");
    station.cwPort = 1;
    station.cwSpeed = 12;
    WriteStation(dir_.path(), station);
  }

  void Type(TmuxSession& session, const std::string& text) {
    session.sendText(text);
    session.sendKeys({"Enter"});
  }

  // Two QSOs on CW, then a long free text on the key line; returns once the key went down.
  void LogAndStartKeying(TmuxSession& session) {
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"F1"});
    Type(session, "cw");
    Type(session, "20");
    for (const LoggedQso& qso : BeforeTheSignal) {
      Type(session, qso.call);
      Type(session, qso.number);
      Type(session, qso.county);
      ASSERT_TRUE(RowShows(session, 17, qso.call)) << session.capture();
    }
    session.sendKeys({"IC"});  // Ins: the free-text prompt
    ASSERT_TRUE(RowShows(session, 23, "Enter text:")) << session.capture();
    Type(session, LongText);
    ASSERT_TRUE(KeyGoesDown()) << "kvl never keyed " << Port1Device << "\n" << session.capture();
  }

  // Every open raises DTR and RTS, the sampler's too; the key must start up.
  static bool LowerTheLines() {
    const int fd = ::open(Port1Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    int none = 0;
    const bool lowered = ::ioctl(fd, TIOCMSET, &none) == 0;
    ::close(fd);
    return lowered;
  }

  bool KeyGoesDown() const {
    const auto giveUp = std::chrono::steady_clock::now() + TmuxSession::DefaultTimeout;
    while (!sampler_->dtr()) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The key is up, the log was closed by its owner and holds the QSOs logged before.
  void ExpectKeyUpAndNothingLost() const {
    EXPECT_FALSE(sampler_->dtr()) << "the transmitter is still keyed";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "KVL.MDB-wal")) << "the log was not closed";
    const std::vector<QsoRecord> log = ReadLog(dir_ / "KVL.MDB");
    ASSERT_EQ(log.size(), std::size(BeforeTheSignal));
    for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(TrimRight(log[i].Callsign), BeforeTheSignal[i].call);
  }

  TempDir dir_;
  std::string kvl_;
  std::unique_ptr<DtrSampler> sampler_;
};

class SerialPortSignalWhileKeying : public SerialPortKeyingEnded, public testing::WithParamInterface<int> {};

TEST_P(SerialPortSignalWhileKeying, LiftsTheKeyRestoresTheTerminalAndLosesNothing) {
  const int signal = GetParam();
  // A shell in the pane shows after kvl whether the tty settings are the ones from before.
  TmuxSession session("env PS1='$ ' ENV= sh", dir_.path());
  session.sendText("stty -g > before; " + KvlLine(kvl_, dir_.path()) +
                   "; echo \"kvl ended with $?\"; stty -g > after; cmp -s before after && echo TERMINAL-RE\"\"STORED");
  session.sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(LogAndStartKeying(session));
  const std::optional<pid_t> pid = KvlPid(dir_.path());
  ASSERT_TRUE(pid.has_value());

  ASSERT_EQ(::kill(*pid, signal), 0);

  EXPECT_TRUE(session.waitFor("kvl ended with " + std::to_string(128 + signal))) << session.capture();
  EXPECT_TRUE(session.waitFor("TERMINAL-RESTORED")) << session.capture();
  ExpectKeyUpAndNothingLost();
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SerialPortSignalWhileKeying, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup");
                         });

TEST_F(SerialPortKeyingEnded, AClosedTerminalWindowLiftsTheKeyAndLosesNothing) {
  auto session = std::make_unique<TmuxSession>(KvlLine(kvl_, dir_.path()), dir_.path());
  ASSERT_NO_FATAL_FAILURE(LogAndStartKeying(*session));
  const std::optional<pid_t> pid = KvlPid(dir_.path());
  ASSERT_TRUE(pid.has_value());

  session.reset();  // the tmux server goes, and the terminal with it

  ASSERT_TRUE(WaitForExit(*pid)) << "kvl runs on without its terminal";
  ExpectKeyUpAndNothingLost();
}

}  // namespace
}  // namespace kvl::test
