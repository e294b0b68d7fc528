// The stamped UTC of the latest QSOs, each from its own stored date and time, and what the
// panel works out from them: the rate and the QSOs of each hour.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "data/log_store.h"

namespace kvl {

// A QSO's age is its own date and time against the clock, so a time typed in for a QSO made
// earlier counts where it belongs. A QSO stored without a readable date (a log from before
// dates were stored) has no age the panel can trust: it is left out, and never shown as
// recent when it may be years old.
class QsoTimes {
 public:
  // More than one station logs in a day; the earliest times beyond these are never drawn.
  static constexpr std::size_t Kept = 10000;
  // The rate of the last ten is that of the ten newest stamped by now, whatever their age.
  static constexpr std::size_t RateQsos = 10;

  // A QSO just stored, with its QsoDate and Gmt.
  void note(std::string_view date, std::string_view gmt);
  // The log's latest QSOs in place of any kept.
  void replace(const std::vector<LogStore::StoredTime>& stored);

  // Minutes since 1970-01-01 00:00 UTC, earliest first.
  const std::deque<long>& minutes() const { return minutes_; }

 private:
  void add(std::string_view date, std::string_view gmt);
  void forgetOld();

  std::deque<long> minutes_;
};

struct QsoRate {
  int lastHour = 0;            // QSOs stamped in the last 60 minutes
  std::optional<int> lastTen;  // QSOs per hour over the last ten; nothing when they took no time
  bool operator==(const QsoRate&) const = default;
};
// At `nowMinute` (StampUtcMinute). A QSO stamped later than now (a clock a little ahead, a
// time typed ahead) counts from its own minute on.
QsoRate RateAt(const QsoTimes& times, long nowMinute);

// The QSOs of each clock hour of the last 24, the current hour last.
using HourCounts = std::array<int, 24>;
HourCounts QsosPerHour(const QsoTimes& times, long nowMinute);

}  // namespace kvl
