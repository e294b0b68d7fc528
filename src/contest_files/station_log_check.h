// The log check over the station's own log, as F7 and F9 run it: each QSO dated as the entry
// files date it, the contest's period from the setup's start, and the check files once read.
#pragma once

#include <optional>
#include <vector>

#include "contest_files/entry_context.h"
#include "data/qso.h"
#include "platform/status.h"
#include "rules/log_check.h"

namespace kvl {

struct CheckLists;
struct StationSettings;

// From the setup's start date and time, for `hours`; nothing when the setup holds no real
// date or no time of day.
std::optional<ContestPeriod> ContestPeriodOf(const StationSettings& settings, int hours);

// `qsos` in the order the entry files walk them; `lists` nothing while the check files are
// still read or when KVL.INI names none.
std::vector<LogFinding> CheckStationLog(const StationSettings& settings, int contestHours, std::vector<Qso> qsos,
                                        const CheckLists* lists);

// The entry's QSOs read as the entry files read them, then checked. A log that cannot be read
// gives its failure and no findings.
Status CheckEntryLog(const EntryContext& entry, const CheckLists* lists, std::vector<LogFinding>& findings);

}  // namespace kvl
