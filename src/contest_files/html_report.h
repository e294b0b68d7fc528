// CALL.HTML, the contest as one page to keep or post: the score, the QSOs by band and mode,
// the operating times and the log check. It is one file that opens from a USB stick as it is:
// no script, nothing loaded from elsewhere, every text from the log escaped.
#pragma once

#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "data/qso.h"
#include "platform/status.h"
#include "rules/log_check.h"

namespace kvl {

struct CheckLists;

struct HtmlReportFacts {
  const StationSettings& settings;
  const MultiplierChoice& multipliers;
  const ContestTotals& totals;   // the score as the score box shows it
  const std::vector<Qso>& qsos;  // as the entry files walk them, dated as they date them
  const std::vector<LogFinding>& findings;
};

// The page's lines.
std::vector<std::string> HtmlReport(const HtmlReportFacts& facts);

// Reads the entry's QSOs, checks them and writes the page as files.name("HTML"), noted in
// `files`. `lists` are the check files, nothing while they are read.
Status WriteHtmlReport(const EntryContext& entry, const CheckLists* lists, EntryFiles& files);

}  // namespace kvl
