// Seeded streams of keys for driving the whole program at random: every kind of key on its
// own, and whole operator gestures (a QSO, a trip into a screen) so that every screen is met.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace kvl::test {

// A small generator fixed to the bit, so a seed replays the same keys with any standard
// library (the standard distributions are not the same everywhere).
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // 0 .. n-1 (n above 0).
  int below(int n);
  bool percent(int chance) { return below(100) < chance; }
  template <typename T>
  const T& pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }

 private:
  std::uint64_t state_;
};

// The contest's location codes as the generator uses them; the test hands them in.
struct ExchangeWords {
  std::vector<std::string> multipliers;  // received locations the station starts by counting
  std::vector<std::string> otherList;    // the other list: counted after a move across the state line
  std::vector<std::string> sameSide;     // station locations that keep the multiplier list
  std::vector<std::string> otherSide;    // station locations that change it
};

// Gestures are appended until the stream holds at least `count` keys.
std::vector<Key> RandomKeyStream(std::uint64_t seed, std::size_t count, const ExchangeWords& words);

// The keys as an operator would read them: F1 "cw" Enter "20" Enter ...
std::string DescribeKeys(const std::vector<Key>& keys);

// KVL_RANDOM_SEED when it is set, otherwise a seed from the clock.
std::uint64_t SeedFromEnvironmentOrClock();

// Cuts the keys to the shortest failing prefix, then drops keys while `stillFails` holds for
// what is left: halves, then ever smaller runs, down to single keys. `stillFails` is called for every candidate, so
// keep it cheap.
std::vector<Key> MinimiseKeys(std::vector<Key> keys, const std::function<bool(const std::vector<Key>&)>& stillFails);

}  // namespace kvl::test
