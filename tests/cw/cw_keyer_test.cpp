// What the keyer does to the key line and the speaker, step by step with the lengths of
// every step, read back from a recording key line and speaker on a fake clock.
//
// A transcript lists one step per event: "v" key down, "^" key up, "~" tone, "_" silence,
// each followed by how long it lasts until the next event (or the end of the sending), in
// the unit the case names. "v83 ^83 ^332" is an E at 83 units to the dot.
#include "cw/cw_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/setup_file.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

using Seconds = std::chrono::duration<double>;

// In seconds, about 54.9 ms. The speaker's steps are measured in it at the lower speeds, so a
// side-tone dot of 0.75 is about 41 ms, shorter than the key line's 60 ms at 20 wpm.
constexpr double Tick = 1 / 18.2;
constexpr int Port1 = 1;
constexpr int NoPort = 0;

// One keying unit: the dot of 1200 / speed ms split into the case's dot units.
double KeyUnit(int speed, int dotUnits) { return 1.2 / speed / dotUnits; }
// In seconds: 0.06 at 20 wpm. It is the unit for side tones from 35 wpm up.
double Dot(int speed) { return 1.2 / speed; }

// Gives a length in units, rounded to two decimals so that clock rounding does not show. Trailing
// zeros go first and then a bare point: 83.00 becomes "83" and 0.75 stays. The point stops the
// erasing, so the zeros of a whole number such as 120 are kept.
std::string Length(double seconds, double unit) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << seconds / unit;
  std::string text = out.str();
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Joined(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& step : steps) text += (text.empty() ? "" : " ") + step;
  return text;
}

// Loop, key line and speaker share one fake clock, so the recorded times can be compared with each
// other and with `start` and `end`. The clock is declared before the three that refer to it, and
// the keyer after them, because members are built in that order.
class KeyerTest : public ::testing::Test {
 protected:
  void send(const std::string& text, int speed, int port) {
    settings.cwSpeed = static_cast<std::int16_t>(speed);
    settings.cwPort = static_cast<std::int16_t>(port);
    ComputeCwTicks(settings);
    // Only the events are cleared. The list of opened ports runs on through a test, so a later
    // check on it covers the earlier sends as well.
    keyLine.events.clear();
    speaker.events.clear();
    keyer.cwText = text;
    start = timer.now();
    // This hands the text over and returns; the keying happens while the loop runs its timers.
    // Running them out takes the clock past the last space, which gives the final step its length.
    keyer.send(settings);
    loop.runOneShotTimersOut();
    end = timer.now();
  }

  // Hands the text over and presses Esc `into` the sending (0: before the loop has begun it).
  void sendAndStop(const std::string& text, int speed, int port, std::chrono::milliseconds into) {
    settings.cwSpeed = static_cast<std::int16_t>(speed);
    settings.cwPort = static_cast<std::int16_t>(port);
    ComputeCwTicks(settings);
    keyLine.events.clear();
    speaker.events.clear();
    keyer.cwText = text;
    start = timer.now();
    keyer.send(settings);
    // With 0 the loop is not run at all, so Esc arrives while the text is handed over but not
    // begun.
    if (into.count() > 0) loop.runFor(into);
    keyer.stopSending();
    // The loop still has to run after Esc, because the element under way and its letter space are
    // finished by timers.
    loop.runOneShotTimersOut();
    end = timer.now();
  }

  std::string keyLineSteps(double unit) const {
    std::vector<std::string> steps;
    // A first event later than the hand-over adds a "wait" step. No case expects one, so a keyer
    // that starts late fails the comparison.
    if (!keyLine.events.empty() && keyLine.events.front().at != start)
      steps.push_back("wait" + Length(Seconds(keyLine.events.front().at - start).count(), unit));
    for (std::size_t i = 0; i < keyLine.events.size(); ++i) {
      // The last event has no follower and lasts until `end`, so a test must set that before it
      // asks for the steps.
      const Timer::TimePoint next = i + 1 < keyLine.events.size() ? keyLine.events[i + 1].at : end;
      steps.push_back((keyLine.events[i].down ? "v" : "^") +
                      Length(Seconds(next - keyLine.events[i].at).count(), unit));
    }
    return Joined(steps);
  }

  std::string speakerSteps(double unit) const {
    std::vector<std::string> steps;
    for (const RecordingSpeaker::Event& event : speaker.events) {
      // The speaker's events carry their own lengths, so neither `start` nor `end` matters here.
      steps.push_back((event.tone ? "~" : "_") + Length(event.seconds, unit));
    }
    return Joined(steps);
  }

  bool everyToneAt800() const {
    for (const RecordingSpeaker::Event& event : speaker.events) {
      if (event.tone && event.hz != 800) return false;
    }
    return true;
  }

  FakeTimer timer;
  FakeEventLoop loop{timer};
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  Timer::TimePoint start;
  Timer::TimePoint end;
};

// The speed and the dot units together set the scale: at 20 wpm a dot of 60 ms is split into 83
// units of about 0.72 ms.
struct KeyLineCase {
  std::string name;
  std::string text;
  int speed;
  int dotUnits;
  std::string steps;
};

TEST_F(KeyerTest, KeysEveryElementAndSpaceOnTheKeyLine) {
  // After the one-dot gap of the last element comes a letter space of four dots, 4 x 83 = 332. A
  // blank adds five dots, 415, to what came before. Key-up is recorded again for each space, which
  // is why several "^" follow each other.
  const std::vector<KeyLineCase> cases = {
      {"dot at 20 wpm", "E", 20, 83, "v83 ^83 ^332"},
      {"dash at 20 wpm", "T", 20, 83, "v249 ^83 ^332"},
      {"lower case sent as upper case, one word space after the Q's letter space", "cq test", 20, 83,
       "v249 ^83 v83 ^83 v249 ^83 v83 ^83 ^332 "       // C
       "v249 ^83 v249 ^83 v83 ^83 v249 ^83 ^332 "      // Q
       "^415 "                                         // blank
       "v249 ^83 ^332 v83 ^83 ^332 "                   // T E
       "v83 ^83 v83 ^83 v83 ^83 ^332 v249 ^83 ^332"},  // S T
      {"a prosign is one character with one-dot gaps", "#", 20, 83, "v83 ^83 v249 ^83 v83 ^83 v249 ^83 v83 ^83 ^332"},
      {"blanks only give word spaces", "   ", 20, 83, "^415 ^415 ^415"},
      {"characters without a sign give letter spaces", "!=\xC8\x01", 20, 83, "^332 ^332 ^332 ^332"},
      {"50 wpm", "ET", 50, 30, "v30 ^30 ^120 v90 ^30 ^120"},
      {"5 wpm", "E", 5, 345, "v345 ^345 ^1380"},
      {"an empty text keys nothing", "", 20, 83, ""},
  };
  for (const KeyLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    keyer.keyingEnabled = true;
    send(c.text, c.speed, Port1);
    EXPECT_EQ(keyLineSteps(KeyUnit(c.speed, c.dotUnits)), c.steps);
    // A text keyed on the line has no side tone: it takes one path or the other.
    EXPECT_TRUE(speaker.events.empty());
    if (!keyLine.events.empty()) {
      EXPECT_FALSE(keyLine.events.back().down) << "the key is left down";
    }
  }
  EXPECT_EQ(keyLine.opened.front(), Port1);
}

struct SpeakerCase {
  std::string name;
  std::string text;
  int speed;
  double unit;  // seconds
  std::string steps;
};

TEST_F(KeyerTest, SoundsEveryElementAndSpaceOnTheSpeaker) {
  // The spaces are shorter than on the key line: letter space and blank are three dots each, 3 x
  // 0.75 = 2.25. After the A of "a b" these appear as two steps of 2.25 behind the gap of 0.75.
  const std::vector<SpeakerCase> cases = {
      {"dot at 20 wpm", "E", 20, Tick, "~0.75 _0.75 _2.25"},
      {"dash at 20 wpm", "T", 20, Tick, "~2.25 _0.75 _2.25"},
      {"a blank after a letter", "a b", 20, Tick,
       "~0.75 _0.75 ~2.25 _0.75 _2.25 _2.25 ~2.25 _0.75 ~0.75 _0.75 ~0.75 _0.75 ~0.75 _0.75 _2.25"},
      {"blanks only", "  ", 20, Tick, "_2.25 _2.25"},
      {"characters without a sign", "!=", 20, Tick, "_2.25 _2.25"},
      {"10 wpm", "E", 10, Tick, "~1.25 _1.25 _3.75"},
      // From 35 wpm the tick formula gives nothing; the side tone takes the key line's dot.
      {"35 wpm", "ET", 35, Dot(35), "~1 _1 _3 ~3 _1 _3"},
      {"50 wpm", "E T", 50, Dot(50), "~1 _1 _3 _3 ~3 _1 _3"},
  };
  for (const SpeakerCase& c : cases) {
    SCOPED_TRACE(c.name);
    send(c.text, c.speed, NoPort);
    EXPECT_EQ(speakerSteps(c.unit), c.steps);
    EXPECT_TRUE(everyToneAt800());
    EXPECT_TRUE(keyLine.events.empty());
  }
  EXPECT_TRUE(keyLine.opened.empty());
}

struct EscWhileSendingCase {
  std::string name;
  std::chrono::milliseconds into;  // at 20 wpm a dot is 60 ms
  std::string steps;
};

TEST_F(KeyerTest, EscStopsAfterTheCurrentElement) {
  // At 60 ms to the dot, S is three dots and three gaps, 360 ms, and a letter space of 240 ms. The
  // times in the cases are chosen from this: 400 falls in that space, 700 in O's first dash, 1050
  // in the gap after its second, 1300 in the gap after its third.
  const std::string S = "v83 ^83 v83 ^83 v83 ^83 ^332";     // 0 to 600 ms
  const std::string O = "v249 ^83 v249 ^83 v249 ^83 ^332";  // 600 to 1560 ms
  const std::vector<EscWhileSendingCase> cases = {
      {"Esc before the first character", std::chrono::milliseconds(0), ""},
      {"Esc with the first dot down: the dot completes, a letter space follows", std::chrono::milliseconds(30),
       "v83 ^83 ^332"},
      {"Esc in the letter space between two characters", std::chrono::milliseconds(400), S},
      {"Esc during a character: the dash sent completes, a letter space follows", std::chrono::milliseconds(700),
       S + " v249 ^83 ^332"},
      {"Esc in the gap before the last element of a character", std::chrono::milliseconds(1050),
       S + " v249 ^83 v249 ^83 ^332"},
      {"Esc in the last element's gap: its own letter space follows", std::chrono::milliseconds(1300), S + " " + O},
  };
  for (const EscWhileSendingCase& c : cases) {
    SCOPED_TRACE(c.name);
    keyer.keyingEnabled = true;
    sendAndStop("SOS", 20, Port1, c.into);
    EXPECT_EQ(keyLineSteps(KeyUnit(20, 83)), c.steps);
    EXPECT_FALSE(keyer.sending());
  }
}

TEST_F(KeyerTest, EscStopsTheSpeakerToo) {
  // The first dot lasts about 41 ms, so Esc at 20 ms falls inside it. The dash of A and the whole
  // of B are left out.
  sendAndStop("AB", 20, NoPort, std::chrono::milliseconds(20));
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
}

TEST_F(KeyerTest, TextsHandedOverWhileOneGoesOutFollowItInTurnEachOnItsOwnPath) {
  settings.cwSpeed = 20;
  settings.cwPort = Port1;
  ComputeCwTicks(settings);
  keyer.keyingEnabled = true;
  keyer.cwText = "e";
  start = timer.now();
  keyer.send(settings);
  EXPECT_EQ(keyer.textGoingOut(), std::optional<std::string>("E"));
  keyer.cwText = "t";
  keyer.send(settings);
  // Switched off after "t" is handed over and before "i" is, so the first two must still go to the
  // key line. The path is settled at the hand-over, not when a text's turn comes.
  keyer.keyingEnabled = false;
  keyer.cwText = "i";
  keyer.send(settings);
  EXPECT_EQ(keyer.textGoingOut(), std::optional<std::string>("E")) << "the first text is still going out";

  loop.runFor(std::chrono::milliseconds(850));
  EXPECT_EQ(keyer.textGoingOut(), std::optional<std::string>("I"));
  // The key line's last step must end where T does. Taking the clock's 850 ms instead would
  // lengthen the final letter space.
  end = start + std::chrono::milliseconds(840);  // where E and T end: 1162 units
  EXPECT_EQ(keyLineSteps(KeyUnit(20, 83)), "v83 ^83 ^332 v249 ^83 ^332") << "E, then T right after it";
  loop.runOneShotTimersOut();
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 ~0.75 _0.75 _2.25") << "I on the speaker, as handed over";
  EXPECT_EQ(keyer.textGoingOut(), std::nullopt);
}

TEST_F(KeyerTest, EscDropsTheTextsWaiting) {
  settings.cwSpeed = 20;
  settings.cwPort = Port1;
  ComputeCwTicks(settings);
  keyer.keyingEnabled = true;
  start = timer.now();
  for (const char* text : {"e", "t", "t"}) {
    keyer.cwText = text;
    keyer.send(settings);
  }
  loop.runFor(std::chrono::milliseconds(30));
  keyer.stopSending();
  loop.runOneShotTimersOut();
  end = timer.now();
  // E completes with its letter space, and neither of the two waiting T's follows.
  EXPECT_EQ(keyLineSteps(KeyUnit(20, 83)), "v83 ^83 ^332");
  EXPECT_FALSE(keyer.sending());
}

TEST_F(KeyerTest, SpeedZeroSendsNothingAndLeavesEverythingAsItWas) {
  settings.SideToneHz = 32767;
  keyer.keyingEnabled = true;
  // Port 0 would otherwise turn keying off, set the side tone to 800 Hz and upper-case the text,
  // as the next test shows. A zero speed must be refused before any of these.
  send("cq test", 0, NoPort);
  EXPECT_EQ(keyer.cwText, "cq test");
  EXPECT_TRUE(keyer.keyingEnabled);
  EXPECT_EQ(settings.SideToneHz, 32767);
  EXPECT_EQ(end, start);
  EXPECT_FALSE(keyer.sending());
  EXPECT_TRUE(keyLine.events.empty());
  EXPECT_TRUE(speaker.events.empty());
}

TEST_F(KeyerTest, PortZeroTurnsKeyingOffAndSoundsAt800Hz) {
  settings.SideToneHz = 32767;
  keyer.keyingEnabled = true;
  send("e", 20, NoPort);
  EXPECT_FALSE(keyer.keyingEnabled);
  EXPECT_EQ(settings.SideToneHz, 800);
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
  EXPECT_TRUE(everyToneAt800());
  EXPECT_TRUE(keyLine.opened.empty());
  EXPECT_EQ(keyer.cwText, "E") << "the text is upper-cased in place";
}

TEST_F(KeyerTest, APortSetIsOnlyKeyedOnceKeyingIsEnabled) {
  keyer.keyingEnabled = false;
  send("E", 20, Port1);
  EXPECT_TRUE(keyLine.opened.empty());
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
}

TEST_F(KeyerTest, AKeyLineThatCannotBeOpenedIsHeardOnTheSpeakerAndReportedOnce) {
  // Makes the recording line refuse to open. The text is not lost: it goes to the speaker instead.
  keyLine.failWith = "/dev/ttyS0: Permission denied";
  keyer.keyingEnabled = true;
  send("E", 20, Port1);
  EXPECT_TRUE(keyLine.events.empty());
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
  EXPECT_EQ(keyer.takeNotice(), std::optional<std::string>("/dev/ttyS0: Permission denied"));
  // Taking the notice clears it, so the same failure is not shown twice.
  EXPECT_EQ(keyer.takeNotice(), std::nullopt);

  // The line would open now, so silence on it shows that the keyer remembers the failed port.
  // Choosing port 2 below leads to a new attempt, and keying has stayed enabled throughout.
  keyLine.failWith.reset();
  send("E", 20, Port1);
  EXPECT_TRUE(keyLine.opened.empty()) << "the failed port was tried again";
  EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
  EXPECT_EQ(keyer.takeNotice(), std::nullopt);

  send("E", 20, 2);
  EXPECT_EQ(keyLine.opened, std::vector<int>{2});
  EXPECT_EQ(keyLineSteps(KeyUnit(20, 83)), "v83 ^83 ^332");
  EXPECT_TRUE(keyer.keyingEnabled);
}

TEST_F(KeyerTest, APortNumberWithoutADeviceIsHeardOnTheSpeaker) {
  // No open is tried for these numbers, unlike a port whose device refuses.
  for (int port : {5, -1, 99}) {
    SCOPED_TRACE(port);
    keyer.keyingEnabled = true;
    send("E", 20, port);
    EXPECT_EQ(speakerSteps(Tick), "~0.75 _0.75 _2.25");
    EXPECT_TRUE(keyLine.opened.empty());
  }
}

TEST_F(KeyerTest, SpeedsBeyondTheUnitFormulaKeyWithoutWaiting) {
  // From a damaged KVL.SYS: 1750 / speed - 4.5 is below one unit, so no wait has a length.
  for (int speed : {400, 9999, -5}) {
    SCOPED_TRACE(speed);
    keyer.keyingEnabled = true;
    send("E", speed, Port1);
    // Key down, key up and letter space are still recorded, all at the same instant, so the key is
    // released even when nothing is waited for.
    EXPECT_EQ(keyLine.events.size(), 3u);
    EXPECT_EQ(end, start);
  }
}

TEST(KeyingUnitsTest, DotIsTheIntegerPartOf1750BySpeedLessFourAndAHalf) {
  struct Case {
    int speed, dot, dash;
  };
  // The fraction is cut off before the dash is taken as three dots: 35 wpm gives 45.5, so 45 and
  // 135, not 136. At 318 wpm 1.003 leaves one unit; at 319 wpm 0.986 leaves none.
  const std::vector<Case> cases = {
      {20, 83, 249}, {50, 30, 90}, {1, 1745, 5235}, {35, 45, 135}, {99, 13, 39}, {318, 1, 3}, {319, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyingUnits units = ComputeKeyingUnits(c.speed);
    EXPECT_EQ(units.dot, c.dot) << c.speed << " wpm";
    EXPECT_EQ(units.dash, c.dash) << c.speed << " wpm";
  }
}

// Wakes up late from every wait, as a real sleep does, and once very late when asked.
class LateTimer : public FakeTimer {
 public:
  void waitUntil(TimePoint deadline) override {
    FakeTimer::waitUntil(deadline);
    // The count goes up before it is compared, so waits are numbered from 1 and a `stallAtWait` of
    // 0 matches none. The stall replaces the usual lateness for that one wait.
    advance(++waits == stallAtWait ? stall : lateness);
  }
  std::chrono::nanoseconds lateness{0};
  std::chrono::nanoseconds stall{0};
  int stallAtWait = 0;

 private:
  int waits = 0;
};

// Counted from the first key down, as the key line's own chain is.
std::vector<Timer::TimePoint::duration> KeyTimes(const std::vector<RecordingKeyLine::Event>& events) {
  std::vector<Timer::TimePoint::duration> times;
  // The first event is taken as zero, so a late start does not count as lateness of the keying.
  // With no events the loop is not entered and front() is not touched.
  for (const RecordingKeyLine::Event& event : events) times.push_back(event.at - events.front().at);
  return times;
}

TEST(KeyerTimingTest, LateWakeUpsDoNotAddUp) {
  FakeTimer idealTimer;
  RecordingKeyLine idealLine{idealTimer};
  LateTimer lateTimer;
  lateTimer.lateness = std::chrono::milliseconds(1);
  RecordingKeyLine lateLine{lateTimer};
  RecordingSpeaker speaker{idealTimer};
  FakeEventLoop idealLoop{idealTimer};
  FakeEventLoop lateLoop{lateTimer};
  StationSettings settings;
  settings.cwSpeed = 20;
  settings.cwPort = Port1;

  CwKeyer ideal{idealLine, speaker, idealLoop};
  CwKeyer late{lateLine, speaker, lateLoop};
  for (CwKeyer* keyer : {&ideal, &late}) {
    keyer->keyingEnabled = true;
    // The text makes 67 key-line events. If each late millisecond were carried into the next
    // deadline, the last event would be some 66 ms behind.
    keyer->cwText = "PARIS PARIS";
    keyer->send(settings);
  }
  idealLoop.runOneShotTimersOut();
  lateLoop.runOneShotTimersOut();
  const auto idealTimes = KeyTimes(idealLine.events);
  const auto lateTimes = KeyTimes(lateLine.events);
  // The loop below uses one index for both lists, so unequal lengths have to end the test here.
  ASSERT_EQ(lateTimes.size(), idealTimes.size());
  for (std::size_t i = 0; i < idealTimes.size(); ++i) {
    EXPECT_LE(lateTimes[i] - idealTimes[i], std::chrono::milliseconds(1)) << "event " << i;
  }
}

TEST(KeyerTimingTest, AStallLongerThanTheNextWaitDoesNotSqueezeTheElementsAfterIt) {
  LateTimer timer;
  timer.stall = std::chrono::milliseconds(500);
  // The 60 ms dot plus the 500 ms stall gives the 560, which is 9.33 dots.
  timer.stallAtWait = 2;  // after the hand-over, the first dot is held down for 560 ms
  FakeEventLoop loop{timer};
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  settings.cwSpeed = 20;
  settings.cwPort = Port1;
  keyer.keyingEnabled = true;
  keyer.cwText = "EE";
  keyer.send(settings);
  loop.runOneShotTimersOut();

  std::vector<std::string> steps;
  for (std::size_t i = 0; i < keyLine.events.size(); ++i) {
    const Timer::TimePoint next = i + 1 < keyLine.events.size() ? keyLine.events[i + 1].at : timer.now();
    steps.push_back((keyLine.events[i].down ? "v" : "^") +
                    Length(Seconds(next - keyLine.events[i].at).count(), Dot(20)));
  }
  // Only the stalled dot is too long. The steps after it keep their full lengths of one and four
  // dots, so the time lost is not made up by shortening them.
  EXPECT_EQ(Joined(steps), "v9.33 ^1 ^4 v1 ^1 ^4");
}

}  // namespace
}  // namespace kvl::test
