// An arrival list with two indexes, by call and band and by band and frequency: a replaced spot
// moves to the list's end, so the list stays in the order of receipt and the expiry and the
// bound both take from its front, while the band map reads a band in order without a sort.
#include "rules/spot_store.h"

#include <algorithm>
#include <iterator>

#include "rules/radio_bands.h"

namespace kvl {

// Holds received spots up to an age and a number, and answers by band, frequency or call with
// copies. add enters a spot in the arrival list and in both indexes, whose values are iterators
// into that list; drop takes it out of all three, which keeps them in step. Age is looked at only
// in expire, so the queries may return older spots until it is called.
SpotStore::SpotStore(std::chrono::minutes keep, std::size_t capacity) : keep_(keep), capacity_(capacity) {}

std::string SpotStore::keyOf(std::string_view call, int band) { return std::string(call) + ' ' + std::to_string(band); }

// The list entry goes last: `stored` refers into it, and its onBand is needed to erase the band
// index.
void SpotStore::drop(Arrivals::iterator spot) {
  const StoredSpot& stored = spot->stored;
  byKey_.erase(keyOf(stored.spot.call, stored.band));
  byFrequency_[static_cast<std::size_t>(stored.band)].erase(spot->onBand);
  arrivals_.erase(spot);
}

const SpotStore::ByFrequency* SpotStore::bandIndex(int band) const {
  if (band < 1 || band >= static_cast<int>(byFrequency_.size())) return nullptr;
  return &byFrequency_[static_cast<std::size_t>(band)];
}

void SpotStore::add(const ClusterSpot& spot, SpotClock::time_point now) {
  const int band = BandOfFrequency(spot.frequencyHz);
  // Capacity 0 must stop here, or the loop below would drop from an empty list.
  if (bandIndex(band) == nullptr || capacity_ == 0) return;
  const std::string key = keyOf(spot.call, band);
  // The replaced spot goes first, so that in a full store it makes the room itself and no other
  // spot is lost.
  if (const auto found = byKey_.find(key); found != byKey_.end()) drop(found->second);
  while (arrivals_.size() >= capacity_) drop(arrivals_.begin());
  // onBand is filled in afterwards, since the index entry needs the iterator of the spot already
  // in the list.
  arrivals_.push_back(Entry{StoredSpot{spot, band, now}, {}});
  const Arrivals::iterator added = std::prev(arrivals_.end());
  added->onBand = byFrequency_[static_cast<std::size_t>(band)].emplace(spot.frequencyHz, added);
  byKey_.emplace(key, added);
}

// A spot aged exactly keep_ stays. Stopping at the first younger one relies on add being given
// times that don't run backwards.
void SpotStore::expire(SpotClock::time_point now) {
  while (!arrivals_.empty() && now - arrivals_.front().stored.received > keep_) drop(arrivals_.begin());
}

std::vector<StoredSpot> SpotStore::onBand(int band) const {
  std::vector<StoredSpot> spots;
  if (const ByFrequency* index = bandIndex(band)) {
    for (const auto& [hz, entry] : *index) spots.push_back(entry->stored);
  }
  return spots;
}

std::vector<StoredSpot> SpotStore::around(int band, std::optional<std::int64_t> hz, std::size_t count) const {
  const ByFrequency* index = bandIndex(band);
  if (index == nullptr || count == 0) return {};
  auto first = hz ? index->lower_bound(*hz) : index->begin();
  for (std::size_t below = 0; hz && below < count / 2 && first != index->begin(); ++below) --first;
  auto end = first;
  std::size_t taken = 0;
  for (; end != index->end() && taken < count; ++end) ++taken;
  // Room left at the band's top is filled from below: with count 5 and one spot at or above hz,
  // two below and that one make 3, and two more are taken further down.
  for (; taken < count && first != index->begin(); ++taken) --first;
  std::vector<StoredSpot> spots;
  for (auto at = first; at != end; ++at) spots.push_back(at->second->stored);
  return spots;
}

std::optional<StoredSpot> SpotStore::nextAbove(int band, std::int64_t hz) const {
  const ByFrequency* index = bandIndex(band);
  if (index == nullptr) return std::nullopt;
  const auto found = index->upper_bound(hz);
  if (found == index->end()) return std::nullopt;
  return found->second->stored;
}

std::optional<StoredSpot> SpotStore::nextBelow(int band, std::int64_t hz) const {
  const ByFrequency* index = bandIndex(band);
  if (index == nullptr) return std::nullopt;
  // The first spot at or above hz, so the one before it is strictly lower and a spot at hz itself
  // is passed over.
  const auto found = index->lower_bound(hz);
  if (found == index->begin()) return std::nullopt;
  return std::prev(found)->second->stored;
}

// Newest first, over all bands; byKey_ can't serve here because its keys include the band.
std::vector<StoredSpot> SpotStore::spotsOf(std::string_view call) const {
  std::vector<StoredSpot> spots;
  for (auto at = arrivals_.rbegin(); at != arrivals_.rend(); ++at) {
    if (at->stored.spot.call == call) spots.push_back(at->stored);
  }
  return spots;
}

}  // namespace kvl
