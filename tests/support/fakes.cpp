// Scripted keys and recorded output for tests.
#include "support/fakes.h"

namespace kvl::test {

ScriptedKeyboard& ScriptedKeyboard::type(const std::string& text) {
  for (char ch : text) script_.push_back({Key(1, ch)});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press(const Key& key) {
  script_.push_back({key});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::pressWhilePolling(const Key& key, int pollsBefore) {
  script_.push_back({key, true, pollsBefore});
  return *this;
}

Key ScriptedKeyboard::read() {
  ++reads_;
  if (beforeRead) beforeRead(reads_);
  if (script_.empty()) {
    if (escapesAfterScript-- > 0) return Keys::Esc;
    throw ScriptExhausted();
  }
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

std::optional<Key> ScriptedKeyboard::poll() {
  ++polls_;
  if (script_.empty() || !script_.front().forPoll) return std::nullopt;
  if (script_.front().pollsBefore > 0) {
    --script_.front().pollsBefore;
    return std::nullopt;
  }
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

Status RecordingKeyLine::open(int port) {
  if (failWith) return Status::Failure(*failWith);
  opened.push_back(port);
  return Status::Ok();
}

void RecordingKeyLine::start(const KeyingSchedule& schedule) { playing_.emplace(schedule, timer_.now()); }

bool RecordingKeyLine::awaitEnd(std::chrono::milliseconds) {
  if (!playing_ || playing_->finished()) {
    playing_.reset();
    return true;
  }
  const KeyingSchedulePlayer::Move move = playing_->next(timer_.now());
  events.push_back({move.keyDown, timer_.now()});
  if (move.until) timer_.waitUntil(*move.until);
  return false;
}

void RecordingKeyLine::stopAfterElement() {
  if (playing_) playing_->stopAfterElement();
}

void RecordingKeyLine::keyUp() {
  playing_.reset();
  events.push_back({false, timer_.now()});
}

void RecordingSpeaker::tone(double hz, Duration length) {
  events.push_back({true, hz, length.count()});
  timer_.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(length));
}

void RecordingSpeaker::silence(Duration length) {
  events.push_back({false, 0, length.count()});
  timer_.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(length));
}

}  // namespace kvl::test
