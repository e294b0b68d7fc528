// One walk over Seqidx for every entry file that lists the QSOs.
#include "contest_files/logged_qsos.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "contest_files/qso_dates.h"
#include "data/log_store.h"
#include "data/setup_file.h"
#include "rules/contest_totals.h"
#include "station/log_walk.h"
#include "station/open_log.h"

namespace kvl {
namespace {

// A day that sorts: the calendar date where the QSO has one (stored, or derived from a real
// contest date), else the count of day changes of its position's derived dates.
long DayKey(const QsoDate& date, int dayCount) {
  if (!date.calendarDate) return dayCount;
  return (static_cast<long>(date.year) * 100 + date.month) * 100 + date.day;
}

// The QSOs in Seq order, as many as the totals count, read a slice at a time so that an
// ending signal is seen between slices.
Status ReadInSeqOrder(const EntryContext& entry, std::vector<Qso>& qsos) {
  const std::size_t limit = LoggedQsoLimit(entry.totals);
  SignalCheckedWalk signals(entry.keyboard);
  LogStore::SeqWalk walk;
  while (qsos.size() < limit && !walk.atEnd()) {
    const auto count = std::min<std::size_t>(SignalCheckedWalk::RecordsPerCheck, limit - qsos.size());
    LogStore::QsoList slice = entry.log.nextInSeqOrder(walk, static_cast<int>(count));
    if (!slice.read) return LogReadFailure(entry.data, slice.read);
    for (const Qso& qso : slice.qsos) {
      signals.recordRead();
      qsos.emplace_back(qso);
    }
  }
  return Status::Ok();
}

// A shared log is read whole first, as the station's order is not the order of any index.
Status ForEachStationQso(const EntryContext& entry, const std::function<Status(Qso&)>& visit) {
  std::vector<Qso> qsos;
  if (Status read = ReadInSeqOrder(entry, qsos); !read) return read;
  PutInStationOrder(qsos, entry.settings.startDate);
  for (Qso& qso : qsos) {
    if (Status visitedOk = visit(qso); !visitedOk) return visitedOk;
  }
  return Status::Ok();
}

}  // namespace

// Each position's derived days are counted over its own QSOs, which are in time order by their
// numbers; a stored date stands as it was stored.
void PutInStationOrder(std::vector<Qso>& qsos, std::string_view contestDate) {
  std::map<std::optional<int>, QsoDateTracker> trackers;
  std::map<std::optional<int>, int> days;
  std::vector<std::tuple<long, std::optional<int>, std::size_t>> keys;
  keys.reserve(qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const std::optional<int> position = qsos[i].position;
    QsoDateTracker& tracker = trackers.try_emplace(position, contestDate).first->second;
    const QsoDate date = EntryFileDate(tracker, qsos[i]);
    if (date.dayChanged) ++days[position];
    keys.emplace_back(DayKey(date, days[position]), qsos[i].time, i);
  }
  std::stable_sort(keys.begin(), keys.end());
  std::vector<Qso> ordered;
  ordered.reserve(qsos.size());
  for (const auto& key : keys) ordered.push_back(std::move(qsos[std::get<2>(key)]));
  qsos = std::move(ordered);
}

std::size_t LoggedQsoLimit(const ContestTotals& totals) {
  return static_cast<std::size_t>(std::max<int>(totals.QsoCount, 0));
}

Status ForEachLoggedQso(const EntryContext& entry, const std::function<Status(Qso&)>& visit) {
  if (entry.log.sharedPosition()) return ForEachStationQso(entry, visit);
  const std::size_t limit = LoggedQsoLimit(entry.totals);
  SignalCheckedWalk signals(entry.keyboard);
  LogStore::QsoCursor walk = entry.log.walk(LogOrder::Seq, {"0000"});
  for (std::size_t visited = 0; visited < limit && !walk.atEnd(); ++visited, entry.log.next(walk)) {
    signals.recordRead();
    Qso qso = walk.qso();
    if (Status visitedOk = visit(qso); !visitedOk) return visitedOk;
    if (qso == walk.qso()) continue;
    // Stored through the walk's own cursor, which then goes on after the QSO's new keys.
    if (Status updated = entry.log.update(walk, qso); !updated) {
      return Status::Failure(updated.code(), "Cannot update " + DataFileProblem(entry.data, "KVL.MDB", updated));
    }
  }
  // A walk that stopped at a page it could not read would pass for a shorter log.
  if (const Status& read = walk.read(); !read) return LogReadFailure(entry.data, read);
  return Status::Ok();
}

}  // namespace kvl
