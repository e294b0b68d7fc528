// The stamped times of the latest QSOs, as minutes of the UTC day in the order they were
// logged, and what the panel works out from them: the rate and the QSOs of each hour.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace kvl {

// A time of day says nothing of its date: as the entry files count it, a time earlier than
// the one logged before it is on the next day.
class QsoTimes {
 public:
  // More than one station logs in a day; older times are never drawn.
  static constexpr std::size_t Kept = 10000;
  // The last ten are kept whatever their age, for the rate of the last ten.
  static constexpr std::size_t RateQsos = 10;

  // The Gmt of a QSO just logged.
  void note(std::string_view gmt);
  // The log's latest times, oldest first, in place of any kept.
  void replace(const std::vector<std::string>& gmts);

  const std::deque<int>& minutes() const { return minutes_; }

 private:
  void forgetOld();

  std::deque<int> minutes_;
};

// The minute of the day of a Gmt "HHMM": its first two and last two characters as numbers.
int MinuteOfDay(std::string_view gmt);
// The minute of the UTC day a QSO logged now would be stamped with.
int StampMinute(const LocalTime& now, int gmtOffset);

struct QsoRate {
  int lastHour = 0;             // QSOs stamped in the last 60 minutes
  std::optional<int> lastTen;   // QSOs per hour over the last ten; nothing when they took no time
  bool operator==(const QsoRate&) const = default;
};
QsoRate RateAt(const QsoTimes& times, int nowMinute);

// The QSOs of each clock hour of the last 24, the current hour last.
using HourCounts = std::array<int, 24>;
HourCounts QsosPerHour(const QsoTimes& times, int nowMinute);

}  // namespace kvl
