// What the station page and the report show of a contest, summed once from its QSOs as values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/civil_date.h"
#include "data/qso.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"

namespace kvl {

// The QSOs stored in one clock hour (UTC): the hour of the day, and the day when the QSOs
// carry one (a log written before dates were stored has none).
struct HourSlot {
  std::optional<CivilDate> date;
  int hour = 0;
  int qsos = 0;
};

// One position's part of a shared station's log, counted as the station's whole log is.
struct PositionPart {
  int position = 0;
  ContestTotals totals;
};

struct ContestSummary {
  MultiplierChoice choice;
  ContestTotals totals;  // the score and its parts, counted by the contest's own rules
  // The different multipliers each band and mode brought, [band 1..8][mode 1..2].
  std::array<std::array<std::int32_t, 3>, 9> bandModeMultipliers{};
  std::vector<HourSlot> hours;          // the hours with QSOs, earliest first
  std::vector<PositionPart> positions;  // at a shared station, lowest position first
  std::vector<Qso> lastQsos;            // the newest last
};

// How many of the newest QSOs the summary keeps for the page.
constexpr std::size_t LastQsoCount = 10;

// The QSOs in the log's order; a QSO with a mode or band outside the contest's tables counts
// nowhere, as in the totals.
ContestSummary SummariseContest(const std::vector<Qso>& qsos, const MultiplierChoice& choice);

// True for multiplier n (1..MultiplierCount) of the summary's list once it was worked.
bool MultiplierWorked(const ContestSummary& summary, int n);

}  // namespace kvl
