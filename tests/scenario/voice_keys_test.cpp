// The message keys of the entry line in phone with [voice]: each plays its own recording on the
// real sound path (ALSA's file output) with the PTT on RTS of the key-line guardian's port (a
// plain file under modem lines in shared memory), never Morse; a key without a playable file
// says why on row 24, and Esc takes the message off the air.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "platform/alsa_voice_player.h"
#include "platform/guarded_key_line.h"
#include "screens/qso_entry.h"
#include "screens/qso_entry_cw.h"
#include "station/qso_entry_line.h"
#include "support/shared_modem_lines.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr int CallCol = 20;
constexpr int NumberCol = 39;

std::vector<std::int16_t> Samples(std::size_t count, int step) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>((i * step) % 30000);
  return samples;
}

void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr);
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

// The samples ALSA's file output has been given, once `count` of them have come.
std::vector<std::int16_t> PlayedSamples(const std::filesystem::path& file, std::size_t count) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  std::string bytes;
  while ((bytes = ReadFileBytes(file)).size() < count * 2 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(1ms);
  }
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Station N7XX on phone, with F1 and F4 recorded and F5 named but never recorded.
class VoiceKeysTest : public testing::Test {
 protected:
  VoiceKeysTest() {
    WriteFileBytes(f.dir / "ttyFake0", "");
    WriteWav(f.dir / "CQ.WAV", cq_);
    WriteWav(f.dir / "EXCH.WAV", exchange_);
    WriteWav(f.dir / "TU.WAV", thanks_);
    WriteWav(f.dir / "B4.WAV", workedBefore_);
    WriteFileBytes(f.dir / "KVL.INI",
                   "[voice]\nf1 = CQ.WAV\nf4 = EXCH.WAV\nf5 = F5.WAV\ntu = TU.WAV\nb4 = B4.WAV\nptt = rts\n"
                   "device = file:FILE=" +
                       (f.dir / "played.raw").string() + ",FORMAT=raw\n");
    f.writeSetup("N7XX", "NV", 20, 1);
    f.voicePlayer = &player_;
    f.ptt = &guardian_;
  }

  void typeUntilWaiting(const std::vector<Key>& keys) {
    for (const Key& key : keys) f.keyboard.type(key);
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
  }
  int waitingAt() const { return f.screen.cursorRow() == 16 ? f.screen.cursorCol() : -f.screen.cursorRow(); }
  bool rtsUp() const { return lines_.lines() == TIOCM_RTS; }
  std::vector<std::int16_t> played(std::size_t count) const { return PlayedSamples(f.dir / "played.raw", count); }

  SharedModemLines lines_;
  ProgramFixture f;
  GuardedKeyLine guardian_{(f.dir / "ttyFake").string(), f.dir.path(), lines_};
  AlsaVoicePlayer player_;
  const std::vector<std::int16_t> cq_ = Samples(8000, 7);
  const std::vector<std::int16_t> exchange_ = Samples(6000, 11);
  const std::vector<std::int16_t> thanks_ = Samples(3000, 3);
  const std::vector<std::int16_t> workedBefore_ = Samples(2000, 5);
  std::unique_ptr<Program> p;
};

TEST_F(VoiceKeysTest, EachMessageKeyPlaysItsOwnRecordingWithThePttUpAndSendsNoMorse) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const std::vector<std::int16_t>& recording;
    int waitingAt;
  };
  const std::vector<Case> cases = {
      {"F1 in the call field", {"p\r", "20\r", "w6", Keys::Function(1)}, cq_, CallCol},
      {"F4 in the number field", {"p\r", "20\r", "w6abc\r", Keys::Function(4)}, exchange_, NumberCol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(f.dir / "played.raw");
    p = f.startProgram();
    typeUntilWaiting(c.keys);
    EXPECT_EQ(played(c.recording.size()), c.recording);
    EXPECT_TRUE(p->voice.playing());
    EXPECT_TRUE(rtsUp());
    EXPECT_EQ(p->keyer.cwText, "") << "no Morse in phone";
    EXPECT_TRUE(f.keyLine.events.empty());
    EXPECT_EQ(waitingAt(), c.waitingAt);
    EXPECT_EQ(f.screen.rowText(25).substr(0, 8), "F1=CQ de") << "the key bar shows the message keys";
    // The next program of the loop: the message's end, which drops the PTT, is the real loop's.
    p->voice.stop();
    p.reset();
  }
}

// The messages Enter sends, which have no key of their own, go out through the same step.
TEST_F(VoiceKeysTest, TheThanksAndTheWorkedBeforeMessagesPlayTheirOwnRecordings) {
  for (const auto& [key, recording] : {std::pair{MessageKey::Tu, thanks_}, std::pair{MessageKey::B4, workedBefore_}}) {
    SCOPED_TRACE(key == MessageKey::Tu ? "TU" : "B4");
    std::filesystem::remove(f.dir / "played.raw");
    p = f.startProgram();
    SetEntryMode(p->entry, p->settings, p->keyer, true, "PH", true);
    Drive(*p, SendMessage(QsoEntryContextOf(*p), key));
    // The loop's next pass takes the PTT's answer, which starts the sound.
    f.loop.runDueTimers();
    EXPECT_EQ(played(recording.size()), recording);
    EXPECT_TRUE(rtsUp());
    EXPECT_EQ(p->keyer.cwText, "");
    p->voice.stop();
    p.reset();
  }
}

TEST_F(VoiceKeysTest, AKeyWithoutAPlayableRecordingSaysWhyAndKeysNothing) {
  struct Case {
    Key key;
    std::string notice;
  };
  for (const Case& c : {Case{Keys::Function(5), "Cannot play F5.WAV: no such file"},
                        Case{Keys::Function(2), "No voice message: [voice] f2 names no file"}}) {
    SCOPED_TRACE(c.notice);
    p = f.startProgram();
    typeUntilWaiting({"p\r", "20\r", "w6", c.key});
    EXPECT_EQ(f.screen.text(24, 1, static_cast<int>(c.notice.size())), c.notice);
    EXPECT_FALSE(p->voice.playing());
    EXPECT_EQ(lines_.lines(), 0);
    EXPECT_EQ(p->keyer.cwText, "");
    p.reset();
  }
}

TEST_F(VoiceKeysTest, EscWhileAMessagePlaysDropsThePttAndLeavesTheFieldAsItWas) {
  p = f.startProgram();
  typeUntilWaiting({"p\r", "20\r", "w6abc\r", Keys::Function(4), Keys::Esc});
  EXPECT_FALSE(p->voice.playing());
  EXPECT_TRUE([&] {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (lines_.lines() != 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    return lines_.lines() == 0;
  }());
  EXPECT_EQ(waitingAt(), NumberCol) << "Esc went to the voice keyer, not to the field";
}

}  // namespace
}  // namespace kvl::test
