// The spots the band map shows: one per call and band, the newest kept, none older than the
// keep time, and at most a fixed number in all, so that a flooding node costs no more memory
// than a quiet one.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/cluster_spot.h"

namespace kvl {

using SpotClock = std::chrono::steady_clock;

struct StoredSpot {
  ClusterSpot spot;
  int band = 0;  // BandTable index 1..8
  SpotClock::time_point received;
};

class SpotStore {
 public:
  static constexpr std::size_t DefaultCapacity = 4000;

  explicit SpotStore(std::chrono::minutes keep, std::size_t capacity = DefaultCapacity);
  // The index points into the list, so a copy would point into the original.
  SpotStore(const SpotStore&) = delete;
  SpotStore& operator=(const SpotStore&) = delete;
  SpotStore(SpotStore&&) noexcept = default;
  SpotStore& operator=(SpotStore&&) noexcept = default;

  // Keeps the spot in place of the call's older one on its band; a spot outside the contest's
  // bands is not kept. The oldest spot goes when the store is full.
  void add(const ClusterSpot& spot, SpotClock::time_point now);
  // Drops every spot received more than the keep time before `now`.
  void expire(SpotClock::time_point now);

  // The spots on `band` (1..8), lowest frequency first.
  std::vector<StoredSpot> onBand(int band) const;
  // At most `count` of them around `hz`: as many below it as above where the band has them
  // (the lowest without a frequency), lowest frequency first.
  std::vector<StoredSpot> around(int band, std::optional<std::int64_t> hz, std::size_t count) const;
  // The nearest spot on `band` strictly above (or below) `hz`.
  std::optional<StoredSpot> nextAbove(int band, std::int64_t hz) const;
  std::optional<StoredSpot> nextBelow(int band, std::int64_t hz) const;
  // Every spot of the call still kept, on any band, newest first.
  std::vector<StoredSpot> spotsOf(std::string_view call) const;

  std::size_t size() const { return byKey_.size(); }

 private:
  struct Entry;
  using Arrivals = std::list<Entry>;  // oldest first
  using ByFrequency = std::multimap<std::int64_t, Arrivals::iterator>;
  struct Entry {
    StoredSpot stored;
    ByFrequency::iterator onBand;
  };
  static std::string keyOf(std::string_view call, int band);
  void drop(Arrivals::iterator spot);
  const ByFrequency* bandIndex(int band) const;

  std::chrono::minutes keep_;
  std::size_t capacity_;
  Arrivals arrivals_;
  std::unordered_map<std::string, Arrivals::iterator> byKey_;
  std::array<ByFrequency, 9> byFrequency_;  // by band 1..8
};

}  // namespace kvl
