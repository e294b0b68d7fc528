// The summary's sums: the totals by rules/contest_totals, the rest by band, mode, hour and position.
#include "pages/contest_summary.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace kvl {

namespace {

// Orders the hours by day, then hour; a QSO without a date sorts before the dated ones.
using HourKey = std::tuple<bool, int, int, int, int>;

// The time must be set, as it is read unchecked here; HoursOf skips the QSOs without one. A time
// of 1435 gives hour 14.
HourKey KeyOf(const Qso& qso) {
  const int hour = *qso.time / 100;
  if (!qso.date) return {false, 0, 0, 0, hour};
  return {true, qso.date->year, qso.date->month, qso.date->day, hour};
}

std::vector<HourSlot> HoursOf(const std::vector<Qso>& qsos) {
  std::map<HourKey, HourSlot> slots;
  for (const Qso& qso : qsos) {
    if (!qso.time || BandIndex(qso.band) == 0 || ModeIndex(qso.mode) == 0) continue;
    // The first QSO of an hour creates its slot with a count of 0; the map's key order later gives
    // the hours earliest first.
    HourSlot& slot = slots[KeyOf(qso)];
    slot.date = qso.date;
    slot.hour = *qso.time / 100;
    ++slot.qsos;
  }
  std::vector<HourSlot> hours;
  hours.reserve(slots.size());
  for (const auto& [key, slot] : slots) hours.push_back(slot);
  return hours;
}

void CountInto(ContestTotals& totals, const Qso& qso, const MultiplierChoice& choice) {
  totals.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, choice);
}

}  // namespace

ContestSummary SummariseContest(const std::vector<Qso>& qsos, const MultiplierChoice& choice) {
  ContestSummary summary;
  summary.choice = choice;
  std::array<std::array<std::array<bool, MultiplierCount + 1>, 3>, 9> seen{};
  std::map<int, ContestTotals> positions;
  for (const Qso& qso : qsos) {
    CountInto(summary.totals, qso, choice);
    // A position's totals see that position's QSOs alone, so a multiplier worked by two positions
    // counts for both.
    if (qso.position) CountInto(positions[*qso.position], qso, choice);
    const int band = BandIndex(qso.band);
    const int mode = ModeIndex(qso.mode);
    const int n = MultiplierNumber(choice, qso.location);
    // An index of 0 means not found. A second QSO with the same band, mode and multiplier stops
    // here, while the same multiplier on another band counts again.
    if (band == 0 || mode == 0 || n == 0 || seen[band][mode][n]) continue;
    seen[band][mode][n] = true;
    ++summary.bandModeMultipliers[band][mode];
  }
  summary.totals.ComputeScore();
  for (auto& [position, totals] : positions) {
    totals.ComputeScore();
    summary.positions.push_back({position, totals});
  }
  summary.hours = HoursOf(qsos);
  // With 25 QSOs the copy starts at index 15 and takes 10; with 4 it starts at 0, where a bare
  // subtraction would wrap.
  const std::size_t first = qsos.size() > LastQsoCount ? qsos.size() - LastQsoCount : 0;
  summary.lastQsos.assign(qsos.begin() + static_cast<std::ptrdiff_t>(first), qsos.end());
  return summary;
}

bool MultiplierWorked(const ContestSummary& summary, int n) {
  // The range test comes first, so that a number outside the list never reaches the array.
  return n >= 1 && n <= MultiplierCount && summary.totals.MultWorked[n] > 0;
}

}  // namespace kvl
