// The sample log: a pool of stations with their own calls, homes and serial numbers, worked
// in random order on band-mode pairs they have not yet been worked on.
#include "support/sample_log.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <utility>

#include "data/qso_text.h"
#include "data/text.h"
#include "rules/dupe_rule.h"

namespace kvl::test {
namespace {

constexpr int MaxQsos = 9999;
// Sets the size of the pool: 350 QSOs are shared among about 100 stations.
constexpr double QsosPerStation = 3.5;
// The weights add up to 100, so each is a percentage: 40 and 20 take a quarter of the QSOs each.
constexpr std::array<int, 8> BandWeights{3, 15, 25, 25, 15, 12, 3, 2};  // 160 .. 2, as BandTable
constexpr std::array<Mode, 2> Modes{Mode::Cw, Mode::Phone};

struct Station {
  std::string call;
  std::string home;  // empty for a mobile, which sends the county it is in
  int serial = 0;
  // Holds the drawn indexes, band 0 to 7 and mode 0 or 1, not the enum values.
  std::set<std::pair<int, int>> worked;  // (band, mode) pairs already logged
};

// Draws from the caller's generator by reference, so its draws are part of the one seeded
// sequence; the generator must outlive it.
class StationMaker {
 public:
  explicit StationMaker(std::mt19937& random) : random_(random) {}

  // Draws again until the call is new. The set holds calls without "/M", which MakeStations adds
  // afterwards, so two stations share a base call only where that is intended.
  std::string call() {
    for (;;) {
      std::string made = prefix() + digit() + suffix();
      if (used_.insert(made).second) return made;
    }
  }

 private:
  char letter() { return static_cast<char>('A' + pick(26)); }
  std::string digit() { return std::string(1, static_cast<char>('0' + pick(10))); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string prefix() {
    // Cases 0, 8 and 9 all give "K", so three calls in ten start with a plain K, and one in ten is
    // Canadian.
    switch (pick(10)) {
      case 0:
        return "K";
      case 1:
        return "W";
      case 2:
        return "N";
      case 3:
        return std::string("A") + static_cast<char>('A' + pick(12));  // AA..AL
      case 4:
        return std::string("K") + letter();
      case 5:
        return std::string("W") + letter();
      case 6:
        return std::string("N") + letter();
      case 7:
        return pick(2) ? "VE" : "VA";
      default:
        return "K";
    }
  }

  std::string suffix() {
    const int length = 1 + pick(3);
    std::string made;
    for (int i = 0; i < length; ++i) made += letter();
    return made;
  }

  std::mt19937& random_;
  std::set<std::string> used_;
};

// Makes at least one station, because SampleQsos draws an index up to size - 1. The pool may end
// one above the wanted number when the last draw adds a pair. `multipliers` must not be empty, for
// the same reason.
std::vector<Station> MakeStations(int count, std::mt19937& random, const CodeList& multipliers) {
  StationMaker maker(random);
  std::uniform_int_distribution<std::size_t> anyMultiplier(0, multipliers.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99), firstSerial(1, 200);
  std::vector<Station> stations;
  const int wanted = std::max(1, static_cast<int>(count / QsosPerStation));
  while (static_cast<int>(stations.size()) < wanted) {
    Station station;
    station.call = maker.call();
    station.home = std::string(multipliers[anyMultiplier(random)]);
    station.serial = firstSerial(random);
    // Of 100 draws, 0 to 7 make a mobile only, 8 to 11 a home station and its mobile, and the rest
    // a home station.
    const int kind = percent(random);
    if (kind < 8) {
      station.call += "/M";
      station.home.clear();
    } else if (kind < 12) {
      // The same operator also on the road: a second station with the same base call.
      Station mobile{station.call + "/M", "", firstSerial(random), {}};
      // The mobile has copied the call by now, so the home station can be moved away and the
      // variable reused for the push below.
      stations.push_back(std::move(station));
      station = std::move(mobile);
    }
    stations.push_back(std::move(station));
  }
  return stations;
}

// Keeps minutes since midnight and returns them as hhmm: 965 gives 1605. A step of 0 to 2 lets
// neighbouring QSOs share a minute, and 1439 plus 2 wraps to 1, which is 0001.
int NextGmt(int& minutes, std::mt19937& random) {
  minutes = (minutes + std::uniform_int_distribution<int>(0, 2)(random)) % (24 * 60);
  return (minutes / 60) * 100 + minutes % 60;
}

}  // namespace

// All draws come from one generator in a fixed order, so adding, removing or moving a draw changes
// the sample for every seed.
std::vector<Qso> SampleQsos(int count, unsigned seed, const CodeList& multipliers) {
  count = std::clamp(count, 0, MaxQsos);
  std::mt19937 random(seed);
  std::vector<Station> stations = MakeStations(count, random, multipliers);
  std::uniform_int_distribution<std::size_t> anyStation(0, stations.size() - 1),
      anyMultiplier(0, multipliers.size() - 1);
  std::discrete_distribution<int> anyBand(BandWeights.begin(), BandWeights.end());
  std::uniform_int_distribution<int> anyMode(0, 1), serialStep(1, 30), oneInEight(0, 7);
  std::set<std::string> multipliersWorked;
  std::vector<Qso> qsos;
  int minutes = 16 * 60;
  // A refused duplicate goes round again without using up a number, a minute or a serial. As one
  // duplicate in eight is let through, the loop ends even if every pair has been worked.
  while (static_cast<int>(qsos.size()) < count) {
    Station& station = stations[anyStation(random)];
    const int band = anyBand(random), mode = anyMode(random);
    // Now and then a station is logged twice on a band and mode, as in any real log.
    if (!station.worked.insert({band, mode}).second && oneInEight(random) != 0) continue;
    // The serial rises by 1 to 30 per logged QSO, as if the station had worked others in between,
    // and stops at 9999.
    station.serial = std::min(9999, station.serial + serialStep(random));
    // A mobile draws a location afresh for each QSO, while a fixed station always sends its home.
    const std::string multiplier =
        station.home.empty() ? std::string(multipliers[anyMultiplier(random)]) : station.home;
    Qso qso;
    qso.seq = static_cast<int>(qsos.size()) + 1;
    // The drawn index starts at 0 and the enum value at 1, so index 2, which is 40, becomes 3.
    qso.band = static_cast<Band>(band + 1);
    qso.mode = Modes[static_cast<std::size_t>(mode)];
    qso.time = NextGmt(minutes, random);
    qso.call = station.call;
    qso.number = station.serial;
    qso.location = multiplier;
    // insert() reports true only the first time a location is seen, which is exactly when the mark
    // is due.
    qso.newMultiplier = multipliersWorked.insert(multiplier).second;
    qsos.push_back(qso);
  }
  return qsos;
}

// The QSOs stored before a failure are not taken back here.
Status FillSampleLog(LogStore& log, int count, unsigned seed, const CodeList& multipliers) {
  for (const Qso& qso : SampleQsos(count, seed, multipliers)) {
    if (Status stored = log.insert(qso); !stored) return stored;
  }
  return Status::Ok();
}

// An absent mark is written as a space, so the text keeps its length either way.
std::string RecordText(const Qso& qso) {
  return SeqText(qso.seq) + std::string(BandText(qso.band)) + std::string(ModeText(qso.mode)) + TimeText(qso.time) +
         CallText(qso.call) + NumberText(qso.number) + LocationText(qso.location) + (qso.newMultiplier ? "*" : " ");
}

std::string PositionText(const Qso& qso) { return qso.position ? std::to_string(*qso.position) : std::string(); }

std::string FreqText(const Qso& qso) { return qso.frequencyHz ? std::to_string(*qso.frequencyHz) : std::string(); }

// The set decides what is new and the vector keeps the order. insert() copies the base call, so it
// can still be moved afterwards.
std::vector<std::string> SampleBaseCalls(const std::vector<Qso>& qsos) {
  std::vector<std::string> bases;
  std::set<std::string> seen;
  for (const Qso& qso : qsos) {
    std::string base = BaseCall(qso.call);
    if (seen.insert(base).second) bases.push_back(std::move(base));
  }
  return bases;
}

}  // namespace kvl::test
