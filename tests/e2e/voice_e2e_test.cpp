// The built kvl under tmux playing a voice message on phone with the PTT of hamlib's dummy radio
// behind a real rigctld: the transmitter goes on the air with the message, and a kvl killed
// in the middle of it is taken off the air by the key-line guardian it leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/rigctld_process.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// 80000 samples at 8000 a second make a message of 10 seconds, long enough to be interrupted. The
// function returns void because ASSERT_NE needs that, and its callers wrap it in
// ASSERT_NO_FATAL_FAILURE so that a failure here ends the test.
void WriteMessage(const std::filesystem::path& file) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr);
  const std::vector<std::int16_t> samples(80000, 500);
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

// Waits up to 10 seconds for the radio to report the wanted state and returns at once if it
// already does.
bool PttBecomes(const RigctldProcess& rig, bool on) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (rig.transmitting() != on) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The sound device's end of the message: it takes a little of it every 100 ms, so that the
// message is still playing whenever the test looks, until the test ends.
class StalledListener {
 public:
  explicit StalledListener(const std::filesystem::path& fifo) {
    ::mkfifo(fifo.c_str(), 0600);
    // O_NONBLOCK lets the read end open before there is a writer, so the fifo is ready when kvl
    // comes to play into it. O_CLOEXEC keeps the descriptor out of the tmux processes started
    // later.
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread_ = std::thread([this] {
      char some[4096];
      while (!done_) {
        // With no writer or nothing to read the call returns at once. The result does not matter,
        // and the thread gets round to looking at done_ again.
        [[maybe_unused]] const ssize_t got = ::read(fd_, some, sizeof some);
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  ~StalledListener() {
    // The order matters: the thread must have stopped before its descriptor is closed. The join
    // can take about 100 ms, the length of one sleep.
    done_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  // Written by the destructor and read by the thread, hence atomic.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(VoiceEndToEnd, AKvlKilledWhileAMessagePlaysLeavesTheTransmitterOffTheAir) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  // The radio is tuned before kvl starts: the mode and band fields are later passed with Enter
  // alone, and row 16 is expected to show PH and 20 from this frequency and mode.
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  ASSERT_NO_FATAL_FAILURE(WriteMessage(dir / "CQ.WAV"));
  // PTT goes through rigctld, while the sound is written raw into the fifo that the listener
  // reads, so no sound card is needed.
  WriteFileBytes(dir / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + rigctld.address() +
                                      "\n[voice]\nf1 = CQ.WAV\nptt = radio\ndevice = file:FILE=" +
                                      (dir / "played.fifo").string() + ",FORMAT=raw\n");
  // Made before the session, so the fifo exists when kvl opens its device. It is also destroyed
  // after the session, so the reader outlasts kvl.
  const StalledListener listener(dir / "played.fifo");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(RowShows(session, 25, "F7=Print F8=Voice")) << "the recording key is offered: " << session.capture();
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();
  ASSERT_TRUE(RowShows(session, 25, "F1=")) << "the message keys are labelled in phone";
  // The transmitter must be seen off first, so that its going on below can be put down to F1.
  ASSERT_TRUE(PttBecomes(rigctld, false));

  session.sendKeys({"F1"});
  ASSERT_TRUE(PttBecomes(rigctld, true)) << session.capture();
  const std::optional<pid_t> pid = KvlPid(dir.path());
  ASSERT_TRUE(pid.has_value());
  // SIGKILL cannot be caught, so kvl has no chance to release the PTT itself; whatever does it
  // must be outside that process.
  ASSERT_EQ(::kill(*pid, SIGKILL), 0);

  EXPECT_TRUE(PttBecomes(rigctld, false)) << "the transmitter stayed on the air";
}

TEST(VoiceEndToEnd, EscWhileAMessagePlaysTakesTheTransmitterOffTheAir) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(14250000, "USB"));
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  ASSERT_NO_FATAL_FAILURE(WriteMessage(dir / "CQ.WAV"));
  WriteFileBytes(dir / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + rigctld.address() +
                                      "\n[voice]\nf1 = CQ.WAV\nptt = radio\ndevice = file:FILE=" +
                                      (dir / "played.fifo").string() + ",FORMAT=raw\n");
  const StalledListener listener(dir / "played.fifo");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(RowShows(session, 25, "F8=Voice")) << session.capture();
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();
  // The call is typed before the message starts, so that there is something in the entry line for
  // Esc to clear.
  session.sendText("w6abc");
  session.sendKeys({"F1"});
  ASSERT_TRUE(PttBecomes(rigctld, true)) << session.capture();

  session.sendKeys({"Escape"});
  EXPECT_TRUE(PttBecomes(rigctld, false)) << "the transmitter stayed on the air";
  // One key tells where Esc went. If it cleared the entry line as well as stopping the message,
  // the row ends in "1  k"; if the call were still there, it would read "1  w6abck" and not match.
  session.sendText("k");
  EXPECT_TRUE(RowShows(session, 16, "PH    20     1  k"))
      << "Esc went to the voice keyer, not to the entry line: " << session.capture();
}

}  // namespace
}  // namespace kvl::test
