// Times kept in order as minutes since 1970, so that an age is one subtraction and midnight,
// month ends and a time typed out of order need no rule of their own.
#include "station/qso_times.h"

#include <algorithm>

#include "station/qso_utc_date.h"

namespace kvl {
namespace {

// The kept times up to `nowMinute`, earliest first: those after it are not yet logged.
std::vector<long> StampedBy(const QsoTimes& times, long nowMinute) {
  const std::deque<long>& all = times.minutes();
  return std::vector<long>(all.begin(), std::upper_bound(all.begin(), all.end(), nowMinute));
}

}  // namespace

void QsoTimes::note(std::string_view date, std::string_view gmt) {
  add(date, gmt);
  forgetOld();
}

void QsoTimes::replace(const std::vector<LogStore::StoredTime>& stored) {
  minutes_.clear();
  for (const LogStore::StoredTime& qso : stored) add(qso.date, qso.gmt);
  forgetOld();
}

void QsoTimes::add(std::string_view date, std::string_view gmt) {
  const std::optional<long> minute = StoredUtcMinute(date, gmt);
  if (!minute) return;
  minutes_.insert(std::upper_bound(minutes_.begin(), minutes_.end(), *minute), *minute);
}

// Only the count bounds what is kept: a QSO dated ahead of the clock says nothing of the
// age of the others.
void QsoTimes::forgetOld() {
  while (minutes_.size() > Kept) minutes_.pop_front();
}

QsoRate RateAt(const QsoTimes& times, long nowMinute) {
  const std::vector<long> stamped = StampedBy(times, nowMinute);
  QsoRate rate;
  rate.lastHour = static_cast<int>(
      std::count_if(stamped.begin(), stamped.end(), [nowMinute](long minute) { return nowMinute - minute < 60; }));
  if (stamped.size() >= QsoTimes::RateQsos) {
    const long span = stamped.back() - stamped[stamped.size() - QsoTimes::RateQsos];
    // Nine gaps between ten QSOs, as QSOs per hour, rounded.
    if (span > 0)
      rate.lastTen = static_cast<int>((static_cast<long>(QsoTimes::RateQsos - 1) * 60 * 2 + span) / (2 * span));
  }
  return rate;
}

HourCounts QsosPerHour(const QsoTimes& times, long nowMinute) {
  HourCounts counts{};
  const long intoHour = nowMinute % 60;
  for (long minute : StampedBy(times, nowMinute)) {
    // Up to `intoHour` minutes old is this hour; each 60 minutes more is an hour further back.
    const long age = nowMinute - minute;
    const long hoursBack = age <= intoHour ? 0 : (age - intoHour + 59) / 60;
    if (hoursBack < static_cast<long>(counts.size())) ++counts[counts.size() - 1 - static_cast<std::size_t>(hoursBack)];
  }
  return counts;
}

}  // namespace kvl
