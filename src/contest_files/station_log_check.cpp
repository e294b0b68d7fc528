// The entry files' dates are the log check's: a QSO stored without its UTC date takes the
// day the listing gives it, counted on from the contest date.
#include "contest_files/station_log_check.h"

#include <array>

#include "contest_files/logged_qsos.h"
#include "contest_files/qso_dates.h"
#include "data/check_file_loader.h"
#include "data/kvl_ini.h"
#include "data/setup_file.h"
#include "rules/time_of_day.h"

namespace kvl {

// Prepares a log for CheckLog by dating its QSOs as the entry files do and working out the contest
// period. CheckEntryLog collects copies of the QSOs from the shared walk, then CheckStationLog
// fills in their dates and runs the check with the call lists. A start time or date that cannot be
// used gives no period, and the check runs without one.
std::optional<ContestPeriod> ContestPeriodOf(const StationSettings& settings, int hours) {
  if (!IsTimeOfDay(settings.startTime)) return std::nullopt;
  QsoDateTracker tracker(settings.startDate);
  const QsoDate start = tracker.next(settings.startTime);
  if (!start.calendarDate) return std::nullopt;
  // 1830 becomes 18 * 60 + 30 = 1110 minutes after midnight.
  const int hhmm = std::stoi(settings.startTime);
  return ContestPeriod{{start.year, start.month, start.day}, hhmm / 100 * 60 + hhmm % 100, hours};
}

std::vector<LogFinding> CheckStationLog(const StationSettings& settings, int contestHours, std::vector<Qso> qsos,
                                        const CheckLists* lists) {
  QsoDateTracker derived(settings.startDate);
  for (Qso& qso : qsos) {
    const QsoDate date = EntryFileDate(derived, qso);
    // A derived date off the calendar is not put in, so such a QSO keeps the date field it came
    // with.
    if (date.calendarDate) qso.date = CivilDate{date.year, date.month, date.day};
  }
  std::array<const CallList*, 2> checkFiles = {nullptr, nullptr};
  if (lists != nullptr) checkFiles = {&lists->scp, &lists->history.calls};
  return CheckLog(qsos, checkFiles, ContestPeriodOf(settings, contestHours));
}

Status CheckEntryLog(const EntryContext& entry, const CheckLists* lists, std::vector<LogFinding>& findings) {
  std::vector<Qso> qsos;
  qsos.reserve(LoggedQsoLimit(entry.totals));
  const Status read = ForEachLoggedQso(entry, [&qsos](Qso& qso) {
    // Copied rather than moved: the walk compares the QSO with its stored record after the visit
    // and would write a changed one back to the log.
    qsos.push_back(qso);
    return Status::Ok();
  });
  // Returning here leaves the caller's findings as they were.
  if (!read) return read;
  const int hours = entry.kvlIni.cabrillo ? entry.kvlIni.cabrillo->hours() : CabrilloSettings::DefaultContestHours;
  findings = CheckStationLog(entry.settings, hours, std::move(qsos), lists);
  return Status::Ok();
}

}  // namespace kvl
