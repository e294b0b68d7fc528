// The summary sheet, FileStem.SUM: the cover page of the entry with the station, the
// checklist, the QSOs per band and mode, the points, the multipliers and the score.
#pragma once

#include <string>
#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "data/setup_file.h"
#include "platform/status.h"
#include "rules/contest_totals.h"

namespace kvl {

// The sheet's 65 lines, without line ends.
std::vector<std::string> SummarySheetLines(const StationSettings& settings, const ContestTotals& totals);

// Writes the sheet with its progress text on the entry screen.
Status WriteSummarySheet(const EntryContext& entry, EntryFiles& files);

}  // namespace kvl
