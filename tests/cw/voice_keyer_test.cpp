// The voice keyer over the real parts: ALSA's file output (a pcm name, no device needed), the
// key-line guardian's PTT on a real rigctld's dummy radio or on RTS (modem lines in shared
// memory over a plain file), and the program's event loop.
#include "cw/voice_keyer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/alsa_voice_player.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "platform/sound_file.h"
#include "support/rigctld_process.h"
#include "support/shared_modem_lines.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t F1 = 0;

std::vector<std::int16_t> Ramp(std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>((i * 37) % 65536 - 32768);
  return samples;
}

void WriteSound(const std::filesystem::path& file, int format, const std::vector<std::int16_t>& samples, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

std::vector<std::int16_t> AsSamples(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// ALSA's file plugin over its null device: every sample played lands in `file` as raw S16.
std::string FileOutput(const std::filesystem::path& file) { return "file:FILE=" + file.string() + ",FORMAT=raw"; }

bool RunUntil(EventLoop& loop, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    loop.runOnce(10ms);
  }
  return true;
}

bool WaitFor(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

VoiceSettings OneMessage(const std::filesystem::path& file, const std::string& device) {
  VoiceSettings voice;
  voice.files[F1] = file;
  voice.device = device;
  return voice;
}

TEST(VoiceKeyerTest, PlaysTheSamplesOfAWavOrFlacFileAsTheyAre) {
  struct Case {
    const char* name;
    int format;
    int rate;
  };
  for (const Case& c : {Case{"F1.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000},
                        Case{"F1.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100}}) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::vector<std::int16_t> samples = Ramp(12345);
    WriteSound(dir / c.name, c.format, samples, c.rate);
    LibeventLoop loop;
    AlsaVoicePlayer player;
    VoiceKeyer voice(&player, nullptr, loop);
    EXPECT_EQ(voice.play(OneMessage(dir / c.name, FileOutput(dir / "played.raw")), F1, {}), std::nullopt);
    ASSERT_TRUE(RunUntil(loop, [&] { return !voice.playing(); }));
    EXPECT_EQ(AsSamples(ReadFileBytes(dir / "played.raw")), samples);
  }
}

// A message that cannot be played is a row-24 text, and nothing goes on the air.
TEST(VoiceKeyerTest, NamesAFileThatCannotBePlayedAndKeysNothing) {
  const TempDir dir;
  WriteFileBytes(dir / "TEXT.WAV", "this is no sound\n");
  WriteSound(dir / "EMPTY.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, 8000);
  SharedModemLines lines;
  GuardedKeyLine keyLine("/nonexistent/ttyS", dir.path(), lines);
  LibeventLoop loop;
  AlsaVoicePlayer player;
  VoiceKeyer voice(&player, &keyLine, loop);
  const PttChoice rts{PttRoute{PttRoute::Line::Rts, 1, ""}, ""};
  struct Case {
    std::filesystem::path file;
    std::string notice;
  };
  for (const Case& c : {Case{dir / "GONE.WAV", "Cannot play GONE.WAV: no such file"},
                        Case{dir / "EMPTY.WAV", "Cannot play EMPTY.WAV: it holds no sound"},
                        Case{dir / "TEXT.WAV", "Cannot play TEXT.WAV: "}}) {
    SCOPED_TRACE(c.file);
    const std::optional<std::string> notice = voice.play(OneMessage(c.file, "null"), F1, rts);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->rfind(c.notice, 0), 0u) << *notice;
    EXPECT_FALSE(voice.playing());
  }
  EXPECT_EQ(voice.play(VoiceSettings{}, F1, {}), "No voice message: [voice] f1 names no file");
  // The port that cannot be opened is named, and the message is not played unkeyed.
  WriteSound(dir / "F1.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Ramp(100), 8000);
  EXPECT_EQ(voice.play(OneMessage(dir / "F1.WAV", "null"), F1, rts),
            "Cannot key /nonexistent/ttyS0: No such file or directory");
  EXPECT_FALSE(voice.playing());
  EXPECT_EQ(lines.lines(), 0);
}

TEST(VoiceKeyerTest, ThePttNeedsRigctldForTheRadioAndACwPortForRts) {
  VoiceSettings voice;
  voice.ptt = PttPath::Radio;
  const std::string needed = "[voice] ptt = radio needs [rig] model 2 (rigctld) and its host:port";
  EXPECT_EQ(ChoosePtt(voice, std::nullopt, 1).problem, needed);
  EXPECT_EQ(ChoosePtt(voice, RigSettings{{1, "", 0}, 0}, 1).problem, needed);
  const PttChoice rigctld = ChoosePtt(voice, RigSettings{{2, "127.0.0.1:4532", 0}, 3}, 1);
  ASSERT_TRUE(rigctld.route);
  EXPECT_EQ(rigctld.route->rigctld, "127.0.0.1:4532");
  voice.ptt = PttPath::Rts;
  EXPECT_EQ(ChoosePtt(voice, std::nullopt, 0).problem, "[voice] ptt = rts needs a CW port in the setup");
  ASSERT_TRUE(ChoosePtt(voice, std::nullopt, 2).route);
  EXPECT_EQ(ChoosePtt(voice, std::nullopt, 2).route->cwPort, 2);
  voice.ptt = PttPath::None;
  EXPECT_FALSE(ChoosePtt(voice, std::nullopt, 1).route);
}

// The PTT as a test reads it back: the dummy radio's, or RTS of the fake port.
class PttUnderTest {
 public:
  virtual ~PttUnderTest() = default;
  virtual PttChoice choice() const = 0;
  virtual bool on() const = 0;
};

class RadioPtt : public PttUnderTest {
 public:
  PttChoice choice() const override { return {PttRoute{PttRoute::Line::Radio, 0, rig_.address()}, ""}; }
  bool on() const override { return rig_.transmitting().value_or(false); }
  bool off() const { return rig_.transmitting() == false; }

 private:
  RigctldProcess rig_;
};

class RtsPtt : public PttUnderTest {
 public:
  explicit RtsPtt(const SharedModemLines& lines) : lines_(lines) {}
  PttChoice choice() const override { return {PttRoute{PttRoute::Line::Rts, 1, ""}, ""}; }
  bool on() const override { return lines_.lines() == TIOCM_RTS; }

 private:
  const SharedModemLines& lines_;
};

// The played samples read from a FIFO in the file's place: the player cannot write a sample
// before the test opens it, nor finish before the test has read the last.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo) : fifo_(fifo) { ::mkfifo(fifo.c_str(), 0600); }
  ~FifoReader() {
    if (thread_.joinable()) thread_.join();
  }
  // Reads `first` bytes, calls `atFirst`, then reads to the end and calls `atLast`.
  void start(std::size_t first, std::function<void()> atFirst, std::function<void()> atLast) {
    thread_ = std::thread([this, first, atFirst = std::move(atFirst), atLast = std::move(atLast)] {
      const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
      char buffer[4096];
      bool firstSeen = false;
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes_.append(buffer, static_cast<std::size_t>(got));
        if (!firstSeen && bytes_.size() >= first) {
          firstSeen = true;
          atFirst();
        }
      }
      atLast();
      ::close(fd);
    });
  }
  std::string bytes() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  std::filesystem::path fifo_;
  std::string bytes_;
  std::thread thread_;
};

class VoicePttTest : public testing::TestWithParam<PttRoute::Line> {
 protected:
  void SetUp() override {
    if (GetParam() == PttRoute::Line::Radio) {
      if (!RigctldProcess::Available()) GTEST_SKIP() << "rigctld is not installed";
      ptt_ = std::make_unique<RadioPtt>();
    } else {
      WriteFileBytes(dir_ / "ttyFake0", "");
      ptt_ = std::make_unique<RtsPtt>(lines_);
    }
    WriteSound(dir_ / "F1.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples_, 8000);
  }

  bool pttOff() const { return !ptt_->on(); }

  const TempDir dir_;
  const std::vector<std::int16_t> samples_ = Ramp(40000);
  SharedModemLines lines_;
  std::unique_ptr<PttUnderTest> ptt_;
  GuardedKeyLine keyLine_{(dir_ / "ttyFake").string(), dir_.path(), lines_};
  LibeventLoop loop_;
  AlsaVoicePlayer player_;
  VoiceKeyer voice_{&player_, &keyLine_, loop_};
  FifoReader fifo_{dir_ / "played.fifo"};
};

TEST_P(VoicePttTest, ThePttIsUpBeforeTheFirstSampleAndDownAfterTheLast) {
  ASSERT_TRUE(pttOff());
  ASSERT_EQ(voice_.play(OneMessage(dir_ / "F1.WAV", FileOutput(dir_ / "played.fifo")), F1, ptt_->choice()),
            std::nullopt);
  std::atomic<bool> upAtFirst{false};
  std::atomic<bool> firstRead{false};
  std::atomic<bool> loopLeft{false};
  bool upAtLast = false;
  fifo_.start(
      2,
      [&] {
        upAtFirst = ptt_->on();
        firstRead = true;
        WaitFor([&] { return loopLeft.load(); });
      },
      [&] { upAtLast = ptt_->on(); });
  // The loop takes the PTT's answer and starts the sound; it runs again, to take the end and
  // drop the PTT, only once the last sample is read.
  ASSERT_TRUE(RunUntil(loop_, [&] { return firstRead.load(); }));
  loopLeft = true;
  const std::string played = fifo_.bytes();
  EXPECT_TRUE(upAtFirst);
  EXPECT_TRUE(upAtLast);
  EXPECT_EQ(AsSamples(played), samples_);
  ASSERT_TRUE(RunUntil(loop_, [&] { return !voice_.playing(); }));
  EXPECT_TRUE(WaitFor([&] { return pttOff(); }));
}

// What Esc does while a message plays.
TEST_P(VoicePttTest, StoppingCutsTheSoundAndDropsThePtt) {
  ASSERT_EQ(voice_.play(OneMessage(dir_ / "F1.WAV", FileOutput(dir_ / "played.fifo")), F1, ptt_->choice()),
            std::nullopt);
  std::atomic<bool> firstRead{false};
  std::atomic<bool> stopped{false};
  bool offAtStop = false;
  fifo_.start(
      2,
      [&] {
        // The rest waits in the FIFO until the message has been stopped.
        firstRead = true;
        WaitFor([&] { return stopped.load(); });
        offAtStop = pttOff();
      },
      [] {});
  ASSERT_TRUE(RunUntil(loop_, [&] { return firstRead.load(); }));
  EXPECT_TRUE(ptt_->on());
  voice_.stop();
  EXPECT_FALSE(voice_.playing());
  EXPECT_TRUE(WaitFor([&] { return pttOff(); }));
  stopped = true;
  const std::string played = fifo_.bytes();
  EXPECT_TRUE(offAtStop);
  EXPECT_LT(played.size(), samples_.size() * 2) << "the message played to its end";
}

// Esc before the PTT's answer: that message is never heard, and the next one is keyed on its
// own answer.
TEST_P(VoicePttTest, AMessageStoppedBeforeItsPttIsUpIsNeverPlayed) {
  const VoiceSettings message = OneMessage(dir_ / "F1.WAV", FileOutput(dir_ / "played.fifo"));
  ASSERT_EQ(voice_.play(message, F1, ptt_->choice()), std::nullopt);
  EXPECT_TRUE(voice_.playing());
  voice_.stop();
  EXPECT_FALSE(voice_.playing());
  ASSERT_EQ(voice_.play(message, F1, ptt_->choice()), std::nullopt);
  std::atomic<bool> upAtFirst{false};
  std::atomic<bool> firstRead{false};
  fifo_.start(
      2,
      [&] {
        upAtFirst = ptt_->on();
        firstRead = true;
      },
      [] {});
  ASSERT_TRUE(RunUntil(loop_, [&] { return firstRead.load(); }));
  EXPECT_TRUE(upAtFirst);
  EXPECT_EQ(AsSamples(fifo_.bytes()), samples_) << "the stopped message was heard";
  ASSERT_TRUE(RunUntil(loop_, [&] { return !voice_.playing(); }));
  EXPECT_TRUE(WaitFor([&] { return pttOff(); }));
}

INSTANTIATE_TEST_SUITE_P(BothLines, VoicePttTest, testing::Values(PttRoute::Line::Radio, PttRoute::Line::Rts),
                         [](const testing::TestParamInfo<PttRoute::Line>& line) {
                           return line.param == PttRoute::Line::Radio ? std::string("Radio") : std::string("Rts");
                         });

// A rigctld that takes the connection and never answers holds up only the message: play()
// is back at once, and the refusal comes later, with nothing played unkeyed.
TEST(VoiceKeyerTest, ARadioThatDoesNotAnswerThePttIsToldLaterAndNothingPlays) {
  const TempDir dir;
  WriteSound(dir / "F1.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Ramp(100), 8000);
  const SilentListener rigctld;
  SharedModemLines lines;
  GuardedKeyLine keyLine("/nonexistent/ttyS", dir.path(), lines);
  LibeventLoop loop;
  AlsaVoicePlayer player;
  VoiceKeyer voice(&player, &keyLine, loop);
  std::vector<std::string> problems;
  voice.onProblem = [&](const std::string& problem) { problems.push_back(problem); };
  const PttChoice radio{PttRoute{PttRoute::Line::Radio, 0, rigctld.address()}, ""};
  EXPECT_EQ(voice.play(OneMessage(dir / "F1.WAV", FileOutput(dir / "played.raw")), F1, radio), std::nullopt);
  EXPECT_TRUE(voice.playing()) << "the message waits for its PTT";
  EXPECT_TRUE(problems.empty());
  ASSERT_TRUE(RunUntil(loop, [&] { return !voice.playing(); }));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("PTT through rigctld at " + rigctld.address() + ": ", 0), 0u) << problems[0];
  EXPECT_FALSE(std::filesystem::exists(dir / "played.raw")) << "the message played without its PTT";
}

}  // namespace
}  // namespace kvl::test
