// F8's recording through ALSA's file plugin, which reads its capture from a FIFO the test fills:
// what was spoken ends up in the key's file as a 16-bit mono WAV, and the old message stays
// whenever the recording is not completed.
#include "screens/voice_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/voice_settings.h"
#include "harness/program_fixture.h"
#include "platform/sound_file.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t F1 = 0;

std::vector<std::int16_t> Spoken(std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(1 + (i * 13) % 20000);
  return samples;
}

// The capture device "kvltest" reads the FIFO; everything else is ALSA's own configuration.
class CaptureFromFifo {
 public:
  explicit CaptureFromFifo(const TempDir& dir) : fifo_(dir / "spoken.fifo") {
    ::mkfifo(fifo_.c_str(), 0600);
    WriteFileBytes(dir / "asound.conf",
                   "</usr/share/alsa/alsa.conf>\npcm.kvltest {\n type file\n slave.pcm null\n"
                   " file \"/dev/null\"\n infile \"" +
                       fifo_.string() + "\"\n format raw\n}\n");
    ::setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
  }
  ~CaptureFromFifo() {
    if (speaker_.joinable()) speaker_.join();
    ::unsetenv("ALSA_CONFIG_PATH");
  }

  // Speaks the samples into the FIFO from a thread of its own.
  void speak(std::vector<std::int16_t> samples) {
    speaker_ = std::thread([this, samples = std::move(samples)] {
      fd_ = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
      [[maybe_unused]] const ssize_t put = ::write(fd_, samples.data(), samples.size() * 2);
      spoken_ = true;
    });
  }
  // True once every sample spoken has been taken from the FIFO, which then ends.
  bool heard() {
    int unread = 0;
    if (!spoken_ || ::ioctl(fd_, FIONREAD, &unread) != 0 || unread != 0) return false;
    if (speaker_.joinable()) speaker_.join();
    ::close(fd_);
    return true;
  }

 private:
  std::filesystem::path fifo_;
  std::thread speaker_;
  std::atomic<int> fd_{-1};
  std::atomic<bool> spoken_{false};
};

bool WaitFor(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class VoiceRecordTest : public testing::Test {
 protected:
  VoiceRecordTest() {
    voice.files[F1] = f.dir / "CQ.WAV";
    voice.capture = "kvltest";
    WriteFileBytes(f.dir / "CQ.WAV", "the old message");
    p = f.startProgram();
  }

  void record(const std::vector<Key>& keys) {
    for (const Key& key : keys) f.keyboard.press(key);
    EXPECT_EQ(Drive(*p, RecordVoice({p->screen, p->keys, voice})), NextStep::MainMenuEntry);
  }

  ProgramFixture f;
  VoiceSettings voice;
  std::unique_ptr<Program> p;
};

TEST_F(VoiceRecordTest, WhatWasSpokenUntilEscReplacesTheKeysFileAsA16BitMonoWav) {
  CaptureFromFifo capture(f.dir);
  const std::vector<std::int16_t> spoken = Spoken(8000);
  capture.speak(spoken);
  Screen whileRecording;
  // The second read is the Esc that ends the recording: it comes once all was heard.
  f.keyboard.beforeRead = [&](int read) {
    if (read != 2) return;
    whileRecording = f.screen;
    EXPECT_TRUE(WaitFor([&] { return capture.heard(); }));
  };
  record({Keys::Function(1), Keys::Esc, Keys::Enter});

  const std::string prompt = "Recording F1 into CQ.WAV: Esc ends it";
  EXPECT_EQ(whileRecording.text(24, 1, static_cast<int>(prompt.size()) + 1), prompt + " ");
  const SoundFileRead read = ReadSoundFile(f.dir / "CQ.WAV");
  ASSERT_TRUE(read.status) << read.status.message();
  EXPECT_EQ(read.clip.channels, 1u);
  EXPECT_EQ(read.clip.rate, 16000u);
  ASSERT_GE(read.clip.samples.size(), spoken.size());
  EXPECT_EQ(std::vector<std::int16_t>(read.clip.samples.begin(), read.clip.samples.begin() + spoken.size()), spoken);
  EXPECT_FALSE(std::filesystem::exists(f.dir / "CQ.WAV.recording"));
}

TEST_F(VoiceRecordTest, TheOldMessageStaysWhenNothingIsRecorded) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string capture;
    std::string notice;  // on row 24 once the recording ends; empty for none
  };
  const std::vector<Case> cases = {
      {"Esc at the key's prompt", {Keys::Esc}, "kvltest", ""},
      {"a key without a file", {Keys::Function(2), Keys::Enter}, "kvltest", "[voice] f2 names no file"},
      {"a text that names no key", {"x", Keys::Enter}, "kvltest", ""},
      {"no such capture device",
       {"t", "u", Keys::Enter, Keys::Esc, Keys::Enter},
       "nosuchdevice",
       "Cannot record from nosuchdevice: "},
  };
  voice.files[VoiceTuIndex] = f.dir / "CQ.WAV";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    voice.capture = c.capture;
    std::string shown;
    f.keyboard.beforeRead = [&](int) {
      if (f.screen.text(24, 60, 17) == "Return to recover") shown = f.screen.rowText(24);
    };
    record(c.keys);
    EXPECT_EQ(shown.substr(0, c.notice.size()), c.notice);
    EXPECT_EQ(shown.empty(), c.notice.empty()) << shown;
    EXPECT_EQ(ReadFileBytes(f.dir / "CQ.WAV"), "the old message");
  }
}

}  // namespace
}  // namespace kvl::test
