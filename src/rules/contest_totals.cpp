// Counting QSOs and multipliers into the running totals, and the claimed score they give.
#include "rules/contest_totals.h"

#include <algorithm>
#include <limits>

namespace kvl {

namespace {

constexpr int BandCount = 8;
constexpr int ModeCount = 2;
constexpr int CwMode = 1;

// A sum past a counter's range stays at the limit instead of wrapping round to a negative count.
void AddTo(std::int32_t& counter, std::int64_t amount) {
  counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      counter + amount, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool IsBand(int band) { return band >= 1 && band <= BandCount; }
bool IsMode(int mode) { return mode >= 1 && mode <= ModeCount; }

}  // namespace

bool ContestTotals::CountQso(int mode, int band, std::string_view multiplier, const MultiplierChoice& choice) {
  // A record with a mode or band outside the tables has no counter and no record in KVL.DAT;
  // scoring any part of it would give totals that a later load could not reproduce.
  if (!IsMode(mode) || !IsBand(band)) return false;
  CountBandMode(mode, band);
  return CountMultiplier(MultiplierNumber(choice, multiplier));
}

bool ContestTotals::CountMultiplier(int n) {
  if (n < 1 || n > MultiplierCount) return false;
  std::int32_t& worked = MultWorked[n];
  if (worked == 0) {
    worked = 1;
    AddTo(MultCount, 1);
    return true;
  }
  AddTo(worked, 1);
  return false;
}

void ContestTotals::CountBandMode(int mode, int band) {
  if (!IsMode(mode) || !IsBand(band)) return;
  AddTo(BandModeCount[band][mode], 1);
  AddTo(BandTotal[band], 1);
  AddTo(TotalQsos, 1);
  if (mode == CwMode)
    CwQsos += 1.0;
  else
    PhoneQsos += 1.0;
}

void ContestTotals::ComputeScore() { Score = (CwQsos * 3.0 + PhoneQsos * 2.0) * MultCount; }

void ContestTotals::LoadTotals(const TotalsSnapshot& file) {
  // A damaged file can hold negative values; nothing was ever worked fewer than no times.
  const auto count = [](std::int32_t stored) { return std::max<std::int32_t>(stored, 0); };
  ResetTotals();
  for (int n = 1; n <= MultiplierCount; ++n) {
    const std::int32_t worked = count(file.multWorked[n]);
    MultWorked[n] = worked;
    if (worked > 0) AddTo(MultCount, 1);
  }
  for (int band = 1; band <= BandCount; ++band) {
    for (int mode = 1; mode <= ModeCount; ++mode) {
      const std::int32_t value = count(file.bandModeCount[band][mode]);
      BandModeCount[band][mode] = value;
      AddTo(BandTotal[band], value);
      AddTo(TotalQsos, value);
      AddTo(QsoCount, value);
      if (mode == CwMode)
        CwQsos += value;
      else
        PhoneQsos += value;
    }
  }
  LastSeq = std::max<int>(file.lastSeq, 0);
  ComputeScore();
}

// A counter that is already 0 stays there: the QSO was never counted (a rebuild's limits).
void ContestTotals::UncountQso(int mode, int band, std::string_view multiplier, const MultiplierChoice& choice) {
  if (!IsMode(mode) || !IsBand(band) || BandModeCount[band][mode] == 0) return;
  AddTo(BandModeCount[band][mode], -1);
  AddTo(BandTotal[band], -1);
  AddTo(TotalQsos, -1);
  if (mode == CwMode)
    CwQsos -= 1.0f;
  else
    PhoneQsos -= 1.0f;
  const int n = MultiplierNumber(choice, multiplier);
  if (n < 1 || n > MultiplierCount || MultWorked[n] == 0) return;
  AddTo(MultWorked[n], -1);
  if (MultWorked[n] == 0) AddTo(MultCount, -1);
}

void ContestTotals::ResetTotals() { *this = ContestTotals{}; }

TotalsSnapshot ContestTotals::snapshot() const {
  TotalsSnapshot out;
  out.multWorked = MultWorked;
  out.bandModeCount = BandModeCount;
  out.lastSeq = static_cast<std::int16_t>(LastSeq);
  return out;
}

}  // namespace kvl
