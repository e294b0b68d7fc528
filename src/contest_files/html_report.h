// CALL.HTML, the contest as one page to keep or post: the score, the QSOs and multipliers by
// band and mode, the rate per hour, the multiplier map, the operating times and the log check,
// drawn by pages/. It is one file that opens from a USB stick as it is:
// no script, nothing loaded from elsewhere, every text from the log escaped.
#pragma once

#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "data/qso.h"
#include "platform/status.h"
#include "rules/log_check.h"

namespace kvl {

class BoundaryShapes;
struct CheckLists;

struct HtmlReportFacts {
  const StationSettings& settings;
  const MultiplierChoice& multipliers;
  const ContestTotals& totals;   // the score as the score box shows it
  const std::vector<Qso>& qsos;  // as the entry files walk them, dated as they date them
  const std::vector<LogFinding>& findings;
  const BoundaryShapes& shapes;  // the map's
};

// The page's lines.
std::vector<std::string> HtmlReport(const HtmlReportFacts& facts);

// Checks the entry's QSOs, as the run read them in the log's order (ReadEntryQsos), and writes
// the page as files.name("HTML"), noted in `files`. `lists` are the check files, nothing while
// they are read.
Status WriteHtmlReport(const EntryContext& entry, std::vector<Qso> qsos, const CheckLists* lists, EntryFiles& files);

}  // namespace kvl
