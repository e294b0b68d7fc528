// The running contest totals: QSOs per band and mode, multipliers worked, score.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/totals_snapshot.h"
#include "rules/vocabulary.h"

namespace kvl {

// A station's shared log holds up to ten positions' QSOs, so every count holds far more than
// one position's 9,999, and the score is a double, exact where a float no longer is; KVL.DAT
// keeps its 16-bit records (data/totals_file).
struct ContestTotals {
  std::array<std::array<std::int32_t, 3>, 9> BandModeCount{};  // [band 1..8][mode 1..2]
  std::array<std::int32_t, 9> BandTotal{};                     // [band 1..8]
  std::int32_t TotalQsos = 0;
  std::int32_t QsoCount = 0;
  double CwQsos = 0;
  double PhoneQsos = 0;
  std::array<std::int32_t, MultiplierCount + 1> MultWorked{};  // [1..MultiplierCount]
  std::int32_t MultCount = 0;
  double Score = 0;
  int LastSeq = 0;  // this position's own, at most 9,999

  // All three steps of counting one QSO (the rebuild); returns true for a new multiplier.
  bool CountQso(int mode, int band, std::string_view multiplier, const MultiplierChoice& choice);
  // Takes back what CountQso counted for a QSO that is no longer in the log.
  void UncountQso(int mode, int band, std::string_view multiplier, const MultiplierChoice& choice);
  // The multiplier step alone: true when entry n goes from 0 to 1.
  bool CountMultiplier(int n);
  // The band-and-mode steps alone.
  void CountBandMode(int mode, int band);
  void ComputeScore();
  void LoadTotals(const TotalsSnapshot& file);
  void ResetTotals();
  TotalsSnapshot snapshot() const;
};

// KVL.DAT keeps one record for each multiplier of the lists.
static_assert(std::tuple_size_v<decltype(TotalsSnapshot::multWorked)> == MultiplierCount + 1);

}  // namespace kvl
