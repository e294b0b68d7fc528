// Enter sending the messages on the entry line: what goes out and what is logged for each way of
// working and each state of the QSO, in CW and in phone with recorded messages, End switching
// the way, the key bar's mark, a message key that keeps the typed call, and the repeated CQ.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/log_store.h"
#include "data/operating_settings.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/alsa_voice_player.h"
#include "platform/keyboard.h"
#include "support/rigctld_process.h"

namespace kvl::test {
namespace {

using KeyList = std::vector<Key>;
using Texts = std::vector<std::string>;

constexpr int CallCol = 20, NumberCol = 39, LocationCol = 44;

// The recordings of [voice], each a tenth of a second of one sample value that names it.
const std::map<std::int16_t, std::string> Recordings = {
    {1000, "CQ.WAV"}, {2000, "MYCALL.WAV"}, {3000, "EXCH.WAV"}, {4000, "TU.WAV"}, {5000, "B4.WAV"}};
constexpr const char* VoiceSection = "[voice]\nf1 = CQ.WAV\nf3 = MYCALL.WAV\nf4 = EXCH.WAV\ntu = TU.WAV\nb4 = B4.WAV\n";

void WriteRecording(const std::filesystem::path& file, std::int16_t value) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr);
  const std::vector<std::int16_t> samples(800, value);
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

// ALSA's file output plays every message, and the recordings it is handed are named in order (a
// message cut off by the next one may not have reached the file). The test's loop watches no
// descriptors, so the end of each is told on its time once the recording's length has passed.
class HeardRecordings : public VoicePlayer {
 public:
  std::uint64_t start(std::shared_ptr<const SoundClip> clip, const std::string& device) override {
    const auto named = clip->samples.empty() ? Recordings.end() : Recordings.find(clip->samples.front());
    names.push_back(named == Recordings.end() ? "an unknown recording" : named->second);
    const auto length = std::chrono::milliseconds(clip->samples.size() * 1000 / clip->channels / clip->rate);
    const std::uint64_t number = sound_.start(std::move(clip), device);
    if (loop_ != nullptr) end_ = loop_->after(length, [this, number] { ended_(number); });
    return number;
  }
  EventLoop::Watch whenEnded(EventLoop& loop, std::function<void(std::uint64_t)> ended) override {
    loop_ = &loop;
    ended_ = std::move(ended);
    return EventLoop::Watch([this] {
      end_.reset();
      loop_ = nullptr;
    });
  }
  void stop() override {
    end_.reset();
    sound_.stop();
  }
  std::optional<std::string> takeProblem() override { return sound_.takeProblem(); }

  std::vector<std::string> names;

 private:
  AlsaVoicePlayer sound_;
  EventLoop* loop_ = nullptr;
  std::function<void(std::uint64_t)> ended_;
  EventLoop::Watch end_;
};

// Station N7XX in Nevada at 20 wpm on the side tone, with a recording for each message Enter
// sends in phone and KVL.INI's [operating] as given. Every text handed to the keyer and every
// recording played is collected as the next key is read.
class OperatingLine {
 public:
  explicit OperatingLine(const std::string& operating, const std::string& cwKeys = "") {
    f.writeSetup("N7XX", "NV", 20);
    for (const auto& [value, name] : Recordings) WriteRecording(f.dir / name, value);
    WriteFileBytes(f.file("KVL.INI"), "[operating]\n" + operating + VoiceSection +
                                          "device = file:FILE=" + (f.dir / "played.raw").string() + ",FORMAT=raw\n");
    if (!cwKeys.empty()) WriteFileBytes(f.file("CWKEYS.INI"), cwKeys);
    f.voicePlayer = &recordings;
    p = f.startProgram();
    f.keyboard.beforeRead = [this](int) { collectSent(); };
  }

  // Types the keys into a fresh entry line and stops it where it waits for the next one.
  void typeUntilWaiting(const KeyList& keys) {
    for (const Key& key : keys) {
      if (!key.empty() && key[0] == '\0')
        f.keyboard.press(key);
      else
        f.keyboard.type(key);
    }
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
    collectSent();
  }

  // W6ABC on 20 m in `mode` logged with Enter sending nothing, so that it is a dupe from now
  // on; the next entry line takes KVL.INI's way of working again.
  void logW6abc(const std::string& mode) {
    p->entry.enterSends = EnterSends::Off;
    typeUntilWaiting({mode + "\r", "20\r", "w6abc\r", "1\r", "scla\r"});
    p->entry.enterSends.reset();
    sent.clear();
  }

  std::vector<std::string> loggedCalls() {
    p->log.close();
    std::vector<std::string> calls;
    {
      LogStore store;
      EXPECT_TRUE(store.open(f.file("KVL.MDB")).ok());
      for (LogStore::QsoCursor at = store.walk(LogOrder::Seq); !at.atEnd(); store.next(at))
        calls.push_back(at.qso().call);
    }
    EXPECT_TRUE(p->log.open(f.file("KVL.MDB")).ok());
    return calls;
  }

  int waitingAt() const { return f.screen.cursorRow() == 16 ? f.screen.cursorCol() : -f.screen.cursorRow(); }

  HeardRecordings recordings;  // outlives the program, whose voice keyer plays through it
  ProgramFixture f;
  std::unique_ptr<Program> p;
  Texts sent;

 private:
  void collectSent() {
    for (; recordingsSent_ < recordings.names.size(); ++recordingsSent_)
      sent.push_back(recordings.names[recordingsSent_]);
    if (p->keyer.cwText.empty()) return;
    sent.push_back(p->keyer.cwText);
    p->keyer.cwText.clear();
  }

  std::size_t recordingsSent_ = 0;
};

struct EnterCase {
  const char* enterSends;  // KVL.INI's word
  const char* mode;        // the mode field's text
  const char* situation;
  KeyList keys;  // after the mode and the band
  Texts sent;    // what the keyer was handed and the recordings played, in order
  std::vector<std::string> logged;
  int waitingAt;
};

const std::vector<EnterCase> EnterCases = {
    {"run", "c", "empty call", {"\r"}, {"KVL DE N7XX"}, {"W6ABC"}, CallCol},
    {"run", "c", "new call", {"k7new\r"}, {"K7NEW NR  2  NV"}, {"W6ABC"}, NumberCol},
    {"run", "c", "dupe call", {"w6abc\r"}, {"QSO B4"}, {"W6ABC"}, CallCol},
    {"run",
     "c",
     "complete QSO",
     {"k7new\r", "5\r", "scla\r"},
     {"K7NEW NR  2  NV", "TU N7XX"},
     {"W6ABC", "K7NEW"},
     CallCol},
    {"run", "c", "missing number", {"k7new\r", "\r", "scla\r"}, {"K7NEW NR  2  NV"}, {"W6ABC"}, NumberCol},
    {"run", "c", "refused location", {"k7new\r", "5\r", "xyz\r"}, {"K7NEW NR  2  NV", "XYZ"}, {"W6ABC"}, LocationCol},
    {"search", "c", "empty call", {"\r"}, {}, {"W6ABC"}, NumberCol},
    {"search", "c", "new call", {"k7new\r"}, {"N7XX"}, {"W6ABC"}, NumberCol},
    {"search", "c", "dupe call", {"w6abc\r"}, {}, {"W6ABC"}, NumberCol},
    {"search", "c", "complete QSO", {"k7new\r", "5\r", "scla\r"}, {"N7XX", "NR  2  NV"}, {"W6ABC", "K7NEW"}, CallCol},
    {"search", "c", "missing number", {"k7new\r", "\r", "scla\r"}, {"N7XX"}, {"W6ABC"}, NumberCol},
    {"search", "c", "refused location", {"k7new\r", "5\r", "xyz\r"}, {"N7XX", "XYZ"}, {"W6ABC"}, LocationCol},
    {"off", "c", "complete QSO", {"k7new\r", "5\r", "scla\r"}, {}, {"W6ABC", "K7NEW"}, CallCol},
    {"run", "p", "empty call", {"\r"}, {"CQ.WAV"}, {"W6ABC"}, CallCol},
    {"run", "p", "new call", {"k7new\r"}, {"EXCH.WAV"}, {"W6ABC"}, NumberCol},
    {"run", "p", "dupe call", {"w6abc\r"}, {"B4.WAV"}, {"W6ABC"}, CallCol},
    {"run", "p", "complete QSO", {"k7new\r", "5\r", "scla\r"}, {"EXCH.WAV", "TU.WAV"}, {"W6ABC", "K7NEW"}, CallCol},
    {"run", "p", "missing number", {"k7new\r", "\r", "scla\r"}, {"EXCH.WAV"}, {"W6ABC"}, NumberCol},
    {"run", "p", "refused location", {"k7new\r", "5\r", "xyz\r"}, {"EXCH.WAV"}, {"W6ABC"}, LocationCol},
    {"search", "p", "empty call", {"\r"}, {}, {"W6ABC"}, NumberCol},
    {"search", "p", "new call", {"k7new\r"}, {"MYCALL.WAV"}, {"W6ABC"}, NumberCol},
    {"search", "p", "dupe call", {"w6abc\r"}, {}, {"W6ABC"}, NumberCol},
    // The recording is the recording: the exchange's, which may name no call.
    {"search",
     "p",
     "complete QSO",
     {"k7new\r", "5\r", "scla\r"},
     {"MYCALL.WAV", "EXCH.WAV"},
     {"W6ABC", "K7NEW"},
     CallCol},
    {"search", "p", "missing number", {"k7new\r", "\r", "scla\r"}, {"MYCALL.WAV"}, {"W6ABC"}, NumberCol},
    {"search", "p", "refused location", {"k7new\r", "5\r", "xyz\r"}, {"MYCALL.WAV"}, {"W6ABC"}, LocationCol},
    {"off", "p", "complete QSO", {"k7new\r", "5\r", "scla\r"}, {}, {"W6ABC", "K7NEW"}, CallCol},
};

TEST(EnterSends, SendsWhatTheWayOfWorkingAndTheQsoCallForAndLogsOnlyTheCompleteQso) {
  for (const EnterCase& c : EnterCases) {
    SCOPED_TRACE(std::string(c.enterSends) + ", " + c.mode + ", " + c.situation);
    OperatingLine line(std::string("enter-sends = ") + c.enterSends + "\n");
    line.logW6abc(c.mode);
    KeyList keys = {std::string(c.mode) + "\r", "20\r"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    line.typeUntilWaiting(keys);
    EXPECT_EQ(line.sent, c.sent);
    EXPECT_EQ(line.loggedCalls(), c.logged);
    EXPECT_EQ(line.waitingAt(), c.waitingAt);
  }
}

// The last label's place on row 25.
std::string EnterMark(const Screen& screen) { return screen.rowText(25).substr(63, 8); }

std::string PanelLineStarting(const SidePanel& panel, const std::string& start) {
  for (int row = 1; row <= panel.rows(); ++row) {
    const std::string text = panel.rowText(row);
    const std::size_t at = text.find(start);
    if (at != std::string::npos) return text.substr(at, text.find_last_not_of(' ') + 1 - at);
  }
  return {};
}

TEST(EnterSends, EndSwitchesRunAndSearchKeepingTheTextAndTheKeyBarMarksWhatEnterSendsNext) {
  struct Case {
    const char* name;
    KeyList keys;
    std::string mark;
    std::string panel;
    std::string callField;
    Texts sent;  // by Enter on the call; End sends nothing
    bool w6abcLogged = false;
  };
  const Texts exchange = {"K7NEW NR  1  NV"};
  const std::vector<Case> cases = {
      {"empty call field", {"c\r", "20\r"}, "RUN:F1  ", "Enter sends: run", "____________", {}},
      {"a call typed", {"c\r", "20\r", "k7"}, "RUN:F4  ", "Enter sends: run", "k7__________", {}},
      {"End in the call field",
       {"c\r", "20\r", "k7", Keys::End},
       "S&P:F3  ",
       "Enter sends: search",
       "k7__________",
       {}},
      {"End twice", {"c\r", "20\r", Keys::End, Keys::End}, "RUN:F1  ", "Enter sends: run", "____________", {}},
      {"the number field", {"c\r", "20\r", "k7new\r"}, "RUN:TU  ", "Enter sends: run", "K7NEW       ", exchange},
      {"End in the number field",
       {"c\r", "20\r", "k7new\r", "1", Keys::End},
       "S&P:F4  ",
       "Enter sends: search",
       "K7NEW       ",
       exchange},
      {"phone: a call typed", {"p\r", "20\r", "k7"}, "RUN:F4  ", "Enter sends: run", "k7__________", {}},
      {"phone: End in the number field",
       {"p\r", "20\r", "k7new\r", "1", Keys::End},
       "S&P:F4  ",
       "Enter sends: search",
       "K7NEW       ",
       {"EXCH.WAV"}},
      {"a dupe typed", {"c\r", "20\r", "w6abc"}, "RUN:B4  ", "Enter sends: run", "w6abc_______", {}, true},
      {"a dupe typed, End to search",
       {"c\r", "20\r", "w6abc", Keys::End},
       "S&P:--  ",
       "Enter sends: search",
       "w6abc_______",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperatingLine line("enter-sends = run\n");
    line.f.sidePanel.resize(30, 25);
    if (c.w6abcLogged) line.logW6abc("c");
    line.typeUntilWaiting(c.keys);
    EXPECT_EQ(EnterMark(line.f.screen), c.mark);
    EXPECT_EQ(PanelLineStarting(line.f.sidePanel, "Enter sends"), c.panel);
    EXPECT_EQ(line.f.screen.text(16, CallCol, 12), c.callField);
    EXPECT_EQ(line.sent, c.sent);
  }
}

TEST(EnterSends, WithoutEnterSendingEndAndTheKeyBarAreAsEver) {
  OperatingLine line("confirm-exit = no\n");
  line.typeUntilWaiting({"c\r", "20\r", "k7", Keys::End});
  EXPECT_EQ(EnterMark(line.f.screen), "F8=     ") << "the Part's label stays";
  EXPECT_EQ(line.f.screen.text(16, CallCol, 12), "____________") << "End starts the call field again, as ever";
}

TEST(EnterSends, AMessageKeyKeepsTheTypedCallWhichTheMessagesName) {
  OperatingLine line("enter-sends = run\n");
  line.typeUntilWaiting({"c\r", "20\r", "w6a", Keys::Function(2), "bc", Keys::Function(4), "\r"});
  EXPECT_EQ(line.sent, (Texts{"W6A DE N7XX", "W6ABC NR  1  NV", "W6ABC NR  1  NV"}));
  EXPECT_EQ(line.waitingAt(), NumberCol);
  EXPECT_EQ(line.f.screen.text(16, CallCol, 12), "W6ABC       ");
}

// Blanks around an empty %call% would only be silence on the air.
TEST(EnterSends, AMessageWithoutTheCallGoesOutWithoutBlanksAtItsEnds) {
  struct Case {
    const char* name;
    std::string cwKeys;
    Key key;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"the exchange's own text", "", Keys::Function(4), "NR  1  NV"},
      {"F2's own text", "", Keys::Function(2), "DE N7XX"},
      {"an exchange of the operator's", "F4:%call% 5NN %nr% %myloc% \n", Keys::Function(4), "5NN 1 NV"},
      {"a text of his own key", "F5: %call% TU \n", Keys::Function(5), "TU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperatingLine line("enter-sends = run\n", c.cwKeys);
    line.typeUntilWaiting({"c\r", "20\r", c.key});
    EXPECT_EQ(line.sent, Texts{c.sent});
  }
}

// The CQ at 20 wpm on the side tone, measured once so that the keys below land where they mean to.
std::chrono::nanoseconds CqLength() {
  OperatingLine line("enter-sends = run\n");
  line.typeUntilWaiting({"c\r", "20\r", Keys::Function(1)});
  double seconds = 0;
  for (const RecordingSpeaker::Event& e : line.f.speaker.events) seconds += e.seconds;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// The phone CQ: F1's recording of a tenth of a second.
constexpr std::chrono::milliseconds PhoneCq{100};

// Whole CQs in CW; in phone, the CQ recordings played, whole or cut off.
int CqsHeard(const OperatingLine& line, const std::string& mode) {
  if (mode == "p")
    return static_cast<int>(std::count(line.recordings.names.begin(), line.recordings.names.end(), "CQ.WAV"));
  int tones = 0;
  for (const RecordingSpeaker::Event& e : line.f.speaker.events) tones += e.tone ? 1 : 0;
  return tones / 30;  // "KVL DE N7XX" is 30 elements
}

TEST(EnterSends, TheCqGoesAgainAfterThePauseUntilAKeyIsTypedInTheCallField) {
  const std::chrono::nanoseconds cq = CqLength();
  ASSERT_GT(cq, std::chrono::seconds(2));
  struct Case {
    const char* name;
    const char* mode;
    std::chrono::nanoseconds keyAfter;  // from the first CQ's start
    int cqsHeard;
  };
  const std::vector<Case> cases = {
      // The second CQ starts 2 to 3 seconds after the first ends: the key comes while it goes out.
      {"CW: the CQ going out when the key came ends, and no other follows", "c", cq + std::chrono::milliseconds(3500),
       2},
      {"phone: a pause of 2 s after a short recording has not passed", "p", PhoneCq + std::chrono::milliseconds(1950),
       1},
      {"phone: the recording again after the pause", "p", PhoneCq + std::chrono::milliseconds(3500), 2},
      {"phone: the whole pause again after the second", "p", PhoneCq + std::chrono::milliseconds(5400), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperatingLine line("enter-sends = run\ncq-repeat = 2\n");
    line.f.sidePanel.resize(30, 25);
    line.f.keyboard.loop = &line.f.loop;
    line.f.keyboard.type(std::string(c.mode) + "\r20\r\r");
    line.f.keyboard.wait(c.keyAfter).type("k");
    line.f.keyboard.wait(std::chrono::seconds(60)).type("x");
    line.f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*line.p), ScriptExhausted);
    EXPECT_EQ(CqsHeard(line, c.mode), c.cqsHeard);
    EXPECT_EQ(line.waitingAt(), CallCol + 2);
    EXPECT_EQ(PanelLineStarting(line.f.sidePanel, "CQ again"), "");
  }
}

TEST(EnterSends, EscStopsTheRepeatedCqAndStaysInTheCallField) {
  const std::chrono::nanoseconds cq = CqLength();
  struct Case {
    const char* name;
    const char* mode;
    std::chrono::nanoseconds escAfter;  // from the first CQ's start
    int cqsHeard;
    std::string countdown;  // the panel as Esc comes
  };
  const std::vector<Case> cases = {
      {"CW, in the pause", "c", cq + std::chrono::milliseconds(1500), 1, "CQ again in 2 s"},
      {"CW, while the CQ goes out: the keyer takes Esc", "c", cq / 2, 0, ""},
      // The pause after a short recording is counted in whole seconds from its end.
      {"phone, in the pause", "p", PhoneCq + std::chrono::milliseconds(1500), 1, "CQ again in 3 s"},
      {"phone, while the recording plays: the voice keyer takes Esc", "p", PhoneCq / 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperatingLine line("enter-sends = run\ncq-repeat = 3\n");
    line.f.sidePanel.resize(30, 25);
    line.f.keyboard.loop = &line.f.loop;
    std::string countdown;
    line.f.keyboard.type(std::string(c.mode) + "\r20\r\r");
    line.f.keyboard.wait(c.escAfter).press(Keys::Esc);
    line.f.keyboard.wait(std::chrono::seconds(60)).type("k");
    line.f.keyboard.escapesAfterScript = 0;
    line.f.keyboard.beforeRead = [&](int read) {
      if (read == 7) countdown = PanelLineStarting(line.f.sidePanel, "CQ again");
    };
    EXPECT_THROW(DriveEntryLine(*line.p), ScriptExhausted);
    EXPECT_EQ(countdown, c.countdown) << "the panel counts the pause down";
    EXPECT_EQ(CqsHeard(line, c.mode), c.cqsHeard);
    EXPECT_EQ(line.waitingAt(), CallCol + 1) << "Esc did not leave the line";
  }
}

// Switching to search, or tuning the radio away, ends the run's CQ: it must not go out again on
// a frequency the operator has left. The radio is a real rigctld's dummy, read through [rig].
TEST(EnterSends, EndOrTheRadioTunedAwayStopsTheRepeatedCq) {
  if (!RigctldProcess::Available()) GTEST_SKIP() << "needs rigctld and rigctl";
  const std::chrono::nanoseconds cq = CqLength();
  struct Case {
    const char* name;
    Key key;               // pressed half a second into the first pause; none to tune instead
    std::int64_t tunedTo;  // where the radio goes then
    int cqsHeard;
  };
  const std::vector<Case> cases = {
      {"End to search", Keys::End, 14025000, 1},
      {"the radio moved by 1 kHz", "", 14026000, 1},
      {"the radio moved to another band", "", 7030000, 1},
      // The second CQ goes out as the key comes, and ends.
      {"the radio moved by 100 Hz: the CQ goes on", "", 14025100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigctldProcess rigctld;
    ASSERT_TRUE(rigctld.tune(14025000, "CW"));
    OperatingLine line("enter-sends = run\ncq-repeat = 2\n[rig]\nmodel = 2\ndevice = " + rigctld.address() + "\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!line.p->radio.frequencyFor(" 20") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(line.p->radio.frequencyFor(" 20")) << "the radio was never read";
    line.f.keyboard.loop = &line.f.loop;
    line.f.keyboard.type("c\r20\r\r");
    EventLoop::Watch tuning;
    if (c.key.empty()) {
      tuning = line.f.loop.after(
          std::chrono::duration_cast<std::chrono::milliseconds>(cq) + std::chrono::milliseconds(500), [&] {
            ASSERT_TRUE(rigctld.tune(c.tunedTo, "CW"));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (line.p->radio.frequencyFor(" 20") == std::optional<std::int64_t>(14025000) &&
                   std::chrono::steady_clock::now() < until)
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          });
      line.f.keyboard.wait(cq + std::chrono::milliseconds(4500)).type("k");
    } else {
      line.f.keyboard.wait(cq + std::chrono::milliseconds(500)).press(c.key);
      line.f.keyboard.wait(std::chrono::seconds(4)).type("k");
    }
    line.f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*line.p), ScriptExhausted);
    EXPECT_EQ(CqsHeard(line, "c"), c.cqsHeard);
    EXPECT_EQ(line.waitingAt(), CallCol + 1);
  }
}

}  // namespace
}  // namespace kvl::test
