// The band map's store: one spot per call and band, the newest wins, old ones expire and the
// store never holds more than its bound.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "rules/spot_store.h"

namespace kvl::test {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// A fixed origin for the store's clock. The tests hand every time to the store themselves, so half
// an hour passes without waiting.
const SpotClock::time_point Start{};

// Only frequency, call and comment matter to these tests; the other fields are the same in each
// spot.
ClusterSpot Spot(std::int64_t hz, const std::string& call, const std::string& comment = "") {
  return ClusterSpot{"K6XX", hz, call, comment, "1845"};
}

// Keeps the order in which the store gives the spots, so comparing the calls also checks the
// sorting.
std::vector<std::string> CallsOnBand(const SpotStore& store, int band) {
  std::vector<std::string> calls;
  for (const StoredSpot& stored : store.onBand(band)) calls.push_back(stored.spot.call);
  return calls;
}

// Five spots go in and three stay. The second N6ABC on 20 replaces the one at 14030000, which also
// moves it in the order, its spot on 40 is kept apart, and 10120000 lies in no contest band and is
// not stored.
TEST(SpotStore, KeepsOneSpotPerCallAndBandSortedByFrequency) {
  SpotStore store(minutes(30));
  store.add(Spot(14030000, "N6ABC"), Start);
  store.add(Spot(14010000, "K6CCC"), Start);
  store.add(Spot(7030000, "N6ABC"), Start);
  store.add(Spot(14020000, "N6ABC", "SCLA"), Start + seconds(5));  // moved up the band
  store.add(Spot(10120000, "W6WARC"), Start);                      // no contest band
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(CallsOnBand(store, 4), (std::vector<std::string>{"K6CCC", "N6ABC"}));
  EXPECT_EQ(store.onBand(4)[1].spot.comment, "SCLA");
  EXPECT_EQ(CallsOnBand(store, 3), (std::vector<std::string>{"N6ABC"}));
  EXPECT_EQ(store.spotsOf("N6ABC")[0].spot.frequencyHz, 14020000) << "the newest first";
  EXPECT_EQ(store.spotsOf("N6ABC").size(), 2u);
}

// Above and below are strict: from 14020000, where B6BB sits, the answers are C6CC and A6AA. A
// spot on the very frequency is passed over, so repeated steps move on instead of staying put.
TEST(SpotStore, FindsTheNextSpotAboveAndBelowAFrequency) {
  SpotStore store(minutes(30));
  for (const auto& [hz, call] :
       std::vector<std::pair<std::int64_t, std::string>>{{14010000, "A6AA"}, {14020000, "B6BB"}, {14030000, "C6CC"}}) {
    store.add(Spot(hz, call), Start);
  }
  EXPECT_EQ(store.nextAbove(4, 14020000)->spot.call, "C6CC");
  EXPECT_EQ(store.nextBelow(4, 14020000)->spot.call, "A6AA");
  EXPECT_EQ(store.nextBelow(4, 14025000)->spot.call, "B6BB");
  EXPECT_FALSE(store.nextAbove(4, 14030000));
  EXPECT_FALSE(store.nextBelow(4, 14010000));
  EXPECT_FALSE(store.nextAbove(3, 7000000));
}

TEST(SpotStore, GivesTheSpotsAroundAFrequencyAsManyBelowAsAbove) {
  SpotStore store(minutes(30));
  // Ten spots, 10 kHz apart, from 14010 to 14100 kHz.
  for (int i = 1; i <= 10; ++i) store.add(Spot(14000000 + i * 10000, "K" + std::to_string(i) + "AA"), Start);
  const auto frequencies = [&](std::optional<std::int64_t> hz) {
    std::vector<int> kiloHertz;
    // Gives kilohertz above 14 MHz, so 14040000 reads as 40. The last argument asks for four
    // spots: two on each side of 14055, but three below and one above 14095, where only 14100 is
    // left above.
    for (const StoredSpot& stored : store.around(4, hz, 4))
      kiloHertz.push_back(static_cast<int>(stored.spot.frequencyHz / 1000 - 14000));
    return kiloHertz;
  };
  EXPECT_EQ(frequencies(14055000), (std::vector<int>{40, 50, 60, 70}));
  EXPECT_EQ(frequencies(14095000), (std::vector<int>{70, 80, 90, 100})) << "fewer above: more below";
  EXPECT_EQ(frequencies(14005000), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(frequencies(std::nullopt), (std::vector<int>{10, 20, 30, 40})) << "no radio: the lowest";
  EXPECT_TRUE(store.around(3, 7000000, 4).empty());
}

TEST(SpotStore, ExpiresSpotsOlderThanTheKeepTimeAndARespotStartsAgain) {
  SpotStore store(minutes(30));
  store.add(Spot(14010000, "A6AA"), Start);
  store.add(Spot(14020000, "B6BB"), Start + minutes(10));
  store.add(Spot(14011000, "A6AA"), Start + minutes(20));  // spotted again: its age starts over
  // At minute 31 the first A6AA spot would be 31 minutes old, but the one from minute 20 has
  // replaced it and is 11 minutes old. B6BB, from minute 10, goes at minute 41, and A6AA at minute
  // 51.
  store.expire(Start + minutes(31));
  EXPECT_EQ(CallsOnBand(store, 4), (std::vector<std::string>{"A6AA", "B6BB"}));
  store.expire(Start + minutes(41));
  EXPECT_EQ(CallsOnBand(store, 4), (std::vector<std::string>{"A6AA"}));
  store.expire(Start + minutes(51));
  EXPECT_EQ(store.size(), 0u);
}

// With room for three, the fourth and fifth spots push out K0AA and K1AA. All five are seconds
// old, so it is the bound that drops them and not the keep time.
TEST(SpotStore, DropsTheOldestWhenFull) {
  SpotStore store(minutes(30), 3);
  for (int i = 0; i < 5; ++i) store.add(Spot(14010000 + i * 1000, "K" + std::to_string(i) + "AA"), Start + seconds(i));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(CallsOnBand(store, 4), (std::vector<std::string>{"K2AA", "K3AA", "K4AA"}));
}

}  // namespace
}  // namespace kvl::test
