// Ages in minutes, counted back from the newest QSO, so that midnight is only a wrap of the day.
#include "console/qso_times.h"

#include "console/qso_entry_store.h"
#include "data/text.h"

namespace kvl {
namespace {

constexpr int MinutesPerDay = 24 * 60;

int Wrapped(int minutes) { return ((minutes % MinutesPerDay) + MinutesPerDay) % MinutesPerDay; }

// How long after `earlier` a QSO logged next at `later` was stamped.
int Gap(int earlier, int later) { return Wrapped(later - earlier); }

// Each QSO's age at `now` in minutes, newest first.
std::vector<int> AgesAt(const std::deque<int>& minutes, int now) {
  std::vector<int> ages;
  ages.reserve(minutes.size());
  int next = now;
  int age = 0;
  for (auto it = minutes.rbegin(); it != minutes.rend(); ++it) {
    age += Gap(*it, next);
    ages.push_back(age);
    next = *it;
  }
  return ages;
}

}  // namespace

void QsoTimes::note(std::string_view gmt) {
  minutes_.push_back(MinuteOfDay(gmt));
  forgetOld();
}

void QsoTimes::replace(const std::vector<std::string>& gmts) {
  minutes_.clear();
  for (const std::string& gmt : gmts) minutes_.push_back(MinuteOfDay(gmt));
  forgetOld();
}

// A QSO a day older than the newest is older than a day from now on.
void QsoTimes::forgetOld() {
  while (minutes_.size() > Kept) minutes_.pop_front();
  if (minutes_.size() <= RateQsos) return;
  int span = AgesAt(minutes_, minutes_.back()).back();
  while (minutes_.size() > RateQsos && span >= MinutesPerDay) {
    span -= Gap(minutes_[0], minutes_[1]);
    minutes_.pop_front();
  }
}

int MinuteOfDay(std::string_view gmt) {
  const int hours = static_cast<int>(LeadingNumber(gmt.substr(0, 2)));
  const int minutes = static_cast<int>(LeadingNumber(gmt.size() > 2 ? gmt.substr(2, 2) : std::string_view{}));
  return Wrapped(hours * 60 + minutes);
}

int StampMinute(const LocalTime& now, int gmtOffset) { return MinuteOfDay(TimeStamp(now, gmtOffset)); }

QsoRate RateAt(const QsoTimes& times, int nowMinute) {
  const std::vector<int> ages = AgesAt(times.minutes(), nowMinute);
  QsoRate rate;
  while (rate.lastHour < static_cast<int>(ages.size()) && ages[static_cast<std::size_t>(rate.lastHour)] < 60) ++rate.lastHour;
  if (ages.size() >= QsoTimes::RateQsos) {
    const int span = ages[QsoTimes::RateQsos - 1] - ages[0];
    // Nine gaps between ten QSOs, as QSOs per hour, rounded.
    if (span > 0) rate.lastTen = (static_cast<int>(QsoTimes::RateQsos - 1) * 60 * 2 + span) / (2 * span);
  }
  return rate;
}

HourCounts QsosPerHour(const QsoTimes& times, int nowMinute) {
  HourCounts counts{};
  const int intoHour = nowMinute % 60;
  for (int age : AgesAt(times.minutes(), nowMinute)) {
    // Up to `intoHour` minutes old is this hour; each 60 minutes more is an hour further back.
    const int hoursBack = age <= intoHour ? 0 : (age - intoHour + 59) / 60;
    if (hoursBack >= static_cast<int>(counts.size())) break;
    ++counts[counts.size() - 1 - static_cast<std::size_t>(hoursBack)];
  }
  return counts;
}

}  // namespace kvl
