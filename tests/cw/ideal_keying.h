// How a text is keyed when nothing else happens: the keyer on a recording key line and a fake
// loop of its own, for tests that compare the keying of a busy program with it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"

namespace kvl::test {

// A key going down or up, counted from the first key down.
struct KeyEdge {
  bool down;
  std::chrono::nanoseconds at;
  bool operator==(const KeyEdge&) const = default;
};

// The edges of the text at `speed` wpm on port 1, and last a key-up edge where the text ends.
inline std::vector<KeyEdge> IdealKeying(const std::string& text, int speed) {
  FakeTimer timer;
  FakeEventLoop loop{timer};
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  settings.cwSpeed = static_cast<std::int16_t>(speed);
  settings.cwPort = 1;
  keyer.keyingEnabled = true;
  keyer.cwText = text;
  keyer.send(settings);
  loop.runOneShotTimersOut();
  std::vector<KeyEdge> edges;
  if (keyLine.events.empty()) return edges;
  const Timer::TimePoint first = keyLine.events.front().at;
  for (const RecordingKeyLine::Event& e : keyLine.events) edges.push_back({e.down, e.at - first});
  edges.push_back({false, timer.now() - first});
  return edges;
}

}  // namespace kvl::test
