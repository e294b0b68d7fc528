// The check an entrant runs over his own log before the contest's log checker does: calls
// likely busted, calls no one else has, a fixed station logged in two places, a QSO keyed
// twice, and times outside the contest. Values in, findings out.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/call_list.h"
#include "data/civil_date.h"
#include "data/qso.h"

namespace kvl {

// In the order a QSO's findings are listed.
enum class FindingKind {
  LikelyBusted,   // one edit from a known call, and known itself nowhere
  Unique,         // worked once, and in no check file
  TwoLocations,   // a station that is no mobile, logged with another location before
  DoubleEntry,    // the station again on the band and mode within a few minutes
  OutsidePeriod,  // a time before the contest's start or from its end on
};

struct LogFinding {
  int seq = 0;  // the QSO's
  FindingKind kind = FindingKind::Unique;
  std::string text;  // short, naming the call; as the log gives it, so a page must escape it
  bool operator==(const LogFinding&) const = default;
};

// The contest's time, in UTC.
struct ContestPeriod {
  CivilDate startDay;
  int startMinute = 0;  // of the day: 16:00 is 960
  int hours = 0;
};

// Two QSOs of a station on one band and mode this many minutes apart or less are one QSO
// keyed twice.
inline constexpr int DoubleEntryMinutes = 5;

// `qsos` in the log's order; a QSO is judged on its time only with a valid HHMM and a date.
// `checkFiles` are the lists of calls the operator brought (MASTER.SCP, the call history's).
// Without a period no time is judged. The findings come in Seq order, a QSO's in FindingKind
// order.
std::vector<LogFinding> CheckLog(std::span<const Qso> qsos, std::span<const CallList* const> checkFiles,
                                 const std::optional<ContestPeriod>& period);

// A word or two for the kind, as the screens and the report head its findings.
std::string_view FindingKindName(FindingKind kind);

// One edit: a character added, dropped or changed, or two neighbours swapped.
bool OneEditApart(std::string_view a, std::string_view b);

}  // namespace kvl
