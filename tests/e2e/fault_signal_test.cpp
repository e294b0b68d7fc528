// The built kvl ended while it keys the transmitter on the port KVL_TEST_SERIAL_PORT names:
// by SIGTERM, by SIGHUP, by the terminal window going away and by SIGKILL. The key comes up,
// the terminal is restored where there still is one, and the QSOs logged before are all in
// a log that was closed properly; a transmitter left keyed comes up at the next start, and a
// second kvl on the same port keys nothing. (The signals at the idle main menu are tested
// with the rest of the program's spine.)
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "cw/dtr_sampler.h"
#include "cw/test_serial_port.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// The ports kvl keys: CW port n is this followed by n - 1.
const std::string CwPortDevices = "/dev/ttyS";
constexpr int NormalSpeed = 12;
// At 12 wpm this takes more than half a minute, far longer than any test waits.
const std::string LongText = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS";
// At 5 wpm a dash keeps the key down for 720 ms.
constexpr int SlowSpeed = 5;
const std::string Dashes = "TTTTTTTTTTTTTTTTTTTT";
constexpr auto SlowDash = std::chrono::milliseconds(720);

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
    std::string whyNot;
    const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
    if (!port) GTEST_SKIP() << whyNot;
    if (port->devicePrefix != CwPortDevices)
      GTEST_SKIP() << "kvl keys only " << CwPortDevices << "0-3, not " << port->device;
    port_ = *port;
    // Watching from our own descriptor, opened first, keeps the line as kvl leaves it.
    sampler_ = std::make_unique<DtrSampler>(port_.device);
    if (!sampler_->problem().empty()) GTEST_SKIP() << "no serial port to watch: " << sampler_->problem();
    ASSERT_TRUE(SetTheLines(0)) << "cannot lower DTR and RTS on " << port_.device;
    writeStation(NormalSpeed);
  }

  void writeStation(int speed, const std::filesystem::path& dir) const {
    StationSettings station = Station("W1AW", "NV");
    station.cwPort = static_cast<std::int16_t>(port_.cwPort);
    station.cwSpeed = static_cast<std::int16_t>(speed);
    WriteStation(dir, station);
  }
  void writeStation(int speed) const { writeStation(speed, dir_.path()); }

  void Type(TmuxSession& session, const std::string& text) {
    session.sendText(text);
    session.sendKeys({"Enter"});
  }

  // Two QSOs on CW, then a long free text on the key line; returns once the key went down.
  void LogAndStartKeying(TmuxSession& session, const std::string& text = LongText) {
    ASSERT_NO_FATAL_FAILURE(LogAndSend(session, text));
    ASSERT_TRUE(KeyBecomes(true)) << "kvl never keyed " << port_.device << "\n" << session.capture();
  }

  void LogAndSend(TmuxSession& session, const std::string& text) {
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
    Type(session, text);
  }

  // Every open raises DTR and RTS, the sampler's too; the key must start up. The lines stay
  // as set while the sampler holds the port open.
  bool SetTheLines(int lines) const {
    const int fd = ::open(port_.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool set = ::ioctl(fd, TIOCMSET, &lines) == 0;
    ::close(fd);
    return set;
  }

  bool KeyBecomes(bool down, std::chrono::milliseconds timeout = TmuxSession::DefaultTimeout) const {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (sampler_->dtr() != down) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // How long the key stays down from now, at most `limit`.
  std::chrono::steady_clock::duration KeyDownFor(std::chrono::milliseconds limit) const {
    const auto from = std::chrono::steady_clock::now();
    KeyBecomes(false, limit);
    return std::chrono::steady_clock::now() - from;
  }

  // The key is up, the log was closed by its owner and holds the QSOs logged before.
  void ExpectKeyUpAndNothingLost() const {
    EXPECT_FALSE(sampler_->dtr()) << "the transmitter is still keyed";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "KVL.MDB-wal")) << "the log was not closed";
    const std::vector<kvl::Qso> log = ReadLog(dir_ / "KVL.MDB");
    ASSERT_EQ(log.size(), std::size(BeforeTheSignal));
    for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].call, BeforeTheSignal[i].call);
  }

  TempDir dir_;
  TestSerialPort port_;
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

// The kernel closes a killed kvl's end of the guardian's channel; nothing of kvl runs after
// the signal, and the transmitter must still come up before an operator could notice.
TEST_F(SerialPortKeyingEnded, ASigkillWithTheKeyDownLiftsTheKeyWithin20Milliseconds) {
  TmuxSession session(KvlLine(kvl_, dir_.path()), dir_.path());
  ASSERT_NO_FATAL_FAILURE(LogAndStartKeying(session));
  const std::optional<pid_t> pid = KvlPid(dir_.path());
  ASSERT_TRUE(pid.has_value());
  // The key goes down again often in a text; the kill must find it down.
  ASSERT_TRUE(KeyBecomes(false) && KeyBecomes(true));

  ASSERT_EQ(::kill(*pid, SIGKILL), 0);

  EXPECT_LT(KeyDownFor(std::chrono::seconds(2)), std::chrono::milliseconds(20)) << "the transmitter stayed keyed";
}

TEST_F(SerialPortKeyingEnded, ASigtermInALongDashLiftsTheKeyLongBeforeTheDashEnds) {
  writeStation(SlowSpeed);
  TmuxSession session("env PS1='$ ' ENV= sh", dir_.path());
  session.sendText(KvlLine(kvl_, dir_.path()) + "; echo \"kvl ended with $?\"");
  session.sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(LogAndStartKeying(session, Dashes));
  const std::optional<pid_t> pid = KvlPid(dir_.path());
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(KeyBecomes(false) && KeyBecomes(true)) << "no dash began";

  ASSERT_EQ(::kill(*pid, SIGTERM), 0);

  EXPECT_LT(KeyDownFor(SlowDash), SlowDash / 4) << "the dash was keyed to its end";
  EXPECT_TRUE(session.waitFor("kvl ended with " + std::to_string(128 + SIGTERM))) << session.capture();
  ExpectKeyUpAndNothingLost();
}

TEST_F(SerialPortKeyingEnded, AStartWithTheCwPortSetLiftsAKeyLeftDown) {
  ASSERT_TRUE(SetTheLines(TIOCM_DTR));
  ASSERT_TRUE(sampler_->dtr());

  TmuxSession session(KvlLine(kvl_, dir_.path()), dir_.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  EXPECT_TRUE(KeyBecomes(false)) << "kvl started with the transmitter keyed and left it so";
}

TEST_F(SerialPortKeyingEnded, ASecondKvlOnTheSamePortKeysNothingAndSaysThePortIsInUse) {
  TmuxSession first(KvlLine(kvl_, dir_.path()), dir_.path());
  ASSERT_TRUE(MainMenuShown(first)) << first.capture();  // the port is its own from the start
  const TempDir otherDir;
  writeStation(NormalSpeed, otherDir.path());
  TmuxSession second(KvlLine(kvl_, otherDir.path()), otherDir.path());

  sampler_->start();
  ASSERT_NO_FATAL_FAILURE(LogAndSend(second, "TEST"));
  EXPECT_TRUE(RowShows(second, 24, "Cannot key " + port_.device + ": in use by another program")) << second.capture();
  EXPECT_TRUE(sampler_->stop().empty()) << "the second kvl keyed the port";
}

}  // namespace
}  // namespace kvl::test
