// An arrival list with an index by call and band: a replaced spot moves to the list's end, so the
// list stays in the order of receipt and the expiry and the bound both take from its front.
#include "rules/spot_store.h"

#include <algorithm>

#include "rules/radio_bands.h"

namespace kvl {

SpotStore::SpotStore(std::chrono::minutes keep, std::size_t capacity) : keep_(keep), capacity_(capacity) {}

std::string SpotStore::keyOf(std::string_view call, int band) { return std::string(call) + ' ' + std::to_string(band); }

void SpotStore::drop(Arrivals::iterator spot) {
  byKey_.erase(keyOf(spot->spot.call, spot->band));
  arrivals_.erase(spot);
}

void SpotStore::add(const ClusterSpot& spot, SpotClock::time_point now) {
  const int band = BandOfFrequency(spot.frequencyHz);
  if (band == 0 || capacity_ == 0) return;
  const std::string key = keyOf(spot.call, band);
  if (const auto found = byKey_.find(key); found != byKey_.end()) drop(found->second);
  while (arrivals_.size() >= capacity_) drop(arrivals_.begin());
  arrivals_.push_back(StoredSpot{spot, band, now});
  byKey_.emplace(key, std::prev(arrivals_.end()));
}

void SpotStore::expire(SpotClock::time_point now) {
  while (!arrivals_.empty() && now - arrivals_.front().received > keep_) drop(arrivals_.begin());
}

std::vector<StoredSpot> SpotStore::onBand(int band) const {
  std::vector<StoredSpot> spots;
  for (const StoredSpot& stored : arrivals_) {
    if (stored.band == band) spots.push_back(stored);
  }
  std::stable_sort(spots.begin(), spots.end(),
                   [](const StoredSpot& a, const StoredSpot& b) { return a.spot.frequencyHz < b.spot.frequencyHz; });
  return spots;
}

std::optional<StoredSpot> SpotStore::nextAbove(int band, std::int64_t hz) const {
  const std::vector<StoredSpot> spots = onBand(band);
  const auto found =
      std::find_if(spots.begin(), spots.end(), [&](const StoredSpot& s) { return s.spot.frequencyHz > hz; });
  if (found == spots.end()) return std::nullopt;
  return *found;
}

std::optional<StoredSpot> SpotStore::nextBelow(int band, std::int64_t hz) const {
  const std::vector<StoredSpot> spots = onBand(band);
  const auto found =
      std::find_if(spots.rbegin(), spots.rend(), [&](const StoredSpot& s) { return s.spot.frequencyHz < hz; });
  if (found == spots.rend()) return std::nullopt;
  return *found;
}

std::vector<StoredSpot> SpotStore::spotsOf(std::string_view call) const {
  std::vector<StoredSpot> spots;
  for (auto at = arrivals_.rbegin(); at != arrivals_.rend(); ++at) {
    if (at->spot.call == call) spots.push_back(*at);
  }
  return spots;
}

std::optional<StoredSpot> SpotStore::latestOf(std::string_view call) const {
  const std::vector<StoredSpot> spots = spotsOf(call);
  if (spots.empty()) return std::nullopt;
  return spots.front();
}

}  // namespace kvl
