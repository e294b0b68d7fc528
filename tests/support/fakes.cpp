// Scripted keys and recorded output for tests.
#include "support/fakes.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/system_clock.h"
#include "support/fake_event_loop.h"

namespace kvl::test {
namespace {

// std::tm counts years from 1900 and months from 0, so 3 October 2026 becomes tm_year 126 and
// tm_mon 9.
std::tm CalendarFields(const LocalTime& t) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  return fields;
}

// Sets TZ for as long as it lives, then puts back what was there.
class TimeZoneSetting {
 public:
  explicit TimeZoneSetting(const std::string& zone) {
    // Copied into a string, since setenv may overwrite what getenv points to; old_ stays empty
    // only if TZ was unset, and the destructor then unsets it again.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~TimeZoneSetting() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TimeZoneSetting(const TimeZoneSetting&) = delete;
  TimeZoneSetting& operator=(const TimeZoneSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace

ClockReading FixedClock::read() {
  // The local fields taken as UTC, moved on by the zone's hours: no TZ is touched.
  std::tm fields = CalendarFields(time);
  // With 16:02 and hoursBehindUtc 8 this is 00:02 UTC on the next day; the reading pairs that with
  // `time` unchanged.
  const std::time_t utc = timegm(&fields) + static_cast<std::time_t>(hoursBehindUtc) * 3600;
  return ClockReading{time, ReadingAt(utc).utc};
}

ClockReading ZonedClock::read() {
  // Named, so that it lives until the return value has been made; an unnamed temporary would put
  // TZ back before ReadingAt runs.
  const TimeZoneSetting setting(zone_);
  return ReadingAt(instant_);
}

ScriptedKeyboard& ScriptedKeyboard::type(const std::string& text) {
  // Only the first character takes up a pending wait(): after a wait of 2 s, type("AB") gives A a
  // delay of 2 s and B none.
  for (char ch : text) press(Key(1, ch));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press(const Key& key) {
  script_.push_back({key, std::exchange(pause_, std::chrono::nanoseconds(0))});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::wait(std::chrono::nanoseconds pause) {
  pause_ += pause;
  return *this;
}

void ScriptedKeyboard::waitOnTheLoop(std::chrono::nanoseconds span) {
  if (loop == nullptr) return;
  if (script_.empty()) {
    loop->runOneShotTimersOut();
  } else {
    loop->runFor(span);
  }
}

std::optional<Key> ScriptedKeyboard::next() {
  ++reads_;
  waitOnTheLoop(keyInterval + (script_.empty() ? std::chrono::nanoseconds(0) : script_.front().delay));
  // Runs after the loop has moved on and before the script is checked, so a key the callback adds
  // is taken by this same read.
  if (beforeRead) beforeRead(reads_);
  if (script_.empty()) {
    if (escapesAfterScript-- > 0) return Keys::Esc;
    throw ScriptExhausted();
  }
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

// start() only readies the player; nothing is played until this puts the first step on the loop.
EventLoop::Watch FakePlayback::whenEnded(EventLoop& loop, EventLoop::Callback ended) {
  loop_ = dynamic_cast<FakeEventLoop*>(&loop);
  if (loop_ == nullptr) throw std::logic_error("a recording key line or speaker plays on a FakeEventLoop only");
  ended_ = std::move(ended);
  // Played from the loop even when due now, so that the end is never heard before the owner
  // holds the watch.
  nextStep_ = loop_->at(timer_.now(), [this] { playDueSteps(); });
  return EventLoop::Watch([this] {
    nextStep_.reset();
    ended_ = nullptr;
  });
}

void FakePlayback::playDueSteps() {
  while (player_ && !player_->finished()) {
    const Timer::TimePoint now = timer_.now();
    const KeyingSchedulePlayer::Move move = player_->next(now);
    // The length is the time to the next move, or zero when the player names none; then the loop
    // goes straight on.
    onStep_(move.keyDown, now, move.until ? *move.until - now : std::chrono::nanoseconds(0));
    if (move.until) {
      nextStep_ = loop_->at(*move.until, [this] { playDueSteps(); });
      return;
    }
  }
  // Cleared before the callback, so playing() is already false when it runs and a schedule it
  // starts is not wiped out.
  player_.reset();
  // The owner may drop the watch, and so this callback, when it hears of the end.
  if (EventLoop::Callback ended = ended_) ended();
}

void FakePlayback::stopAfterElement() {
  if (player_) player_->stopAfterElement();
}

// Drops the pending step as well as the player, and the end is not reported: ended_ is called from
// playDueSteps() only.
void FakePlayback::cut() {
  nextStep_.reset();
  player_.reset();
}

RecordingKeyLine::RecordingKeyLine(FakeTimer& timer)
    : timer_(timer), playback_(timer, [this](bool keyDown, Timer::TimePoint at, std::chrono::nanoseconds) {
        events.push_back({keyDown, at});
      }) {}

Status RecordingKeyLine::open(int port) {
  if (failWith) return Status::Failure(Status::Code::Io, *failWith);
  opened.push_back(port);
  return Status::Ok();
}

void RecordingKeyLine::start(const KeyingSchedule& schedule) { playback_.start(schedule); }

// Does not wait and ignores the slice: it says at once whether the schedule is through.
bool RecordingKeyLine::awaitEnd(std::chrono::milliseconds) { return !playback_.playing(); }

EventLoop::Watch RecordingKeyLine::whenEnded(EventLoop& loop, EventLoop::Callback ended) {
  return playback_.whenEnded(loop, std::move(ended));
}

void RecordingKeyLine::stopAfterElement() { playback_.stopAfterElement(); }

void RecordingKeyLine::keyUp() {
  playback_.cut();
  events.push_back({false, timer_.now()});
}

RecordingSpeaker::RecordingSpeaker(FakeTimer& timer)
    : playback_(timer, [this](bool keyDown, Timer::TimePoint, std::chrono::nanoseconds length) {
        // A silence is recorded with 0 Hz; a tone takes hz_, which start() sets before the
        // schedule.
        events.push_back({keyDown, keyDown ? hz_ : 0, std::chrono::duration<double>(length).count()});
      }) {}

void RecordingSpeaker::start(const KeyingSchedule& schedule, double hz) {
  hz_ = hz;
  playback_.start(schedule);
}

EventLoop::Watch RecordingSpeaker::whenEnded(EventLoop& loop, EventLoop::Callback ended) {
  return playback_.whenEnded(loop, std::move(ended));
}

}  // namespace kvl::test
