// Local time through the C library, so the time zone and daylight saving follow the system.
#include "platform/system_clock.h"

namespace kvl {
namespace {

LocalTime CalendarFields(const std::tm& t) {
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace

ClockReading SystemClock::read() { return ReadingAt(std::time(nullptr)); }

ClockReading ReadingAt(std::time_t instant) {
  std::tm local{};
  std::tm utc{};
  localtime_r(&instant, &local);
  gmtime_r(&instant, &utc);
  return ClockReading{CalendarFields(local), CalendarFields(utc)};
}

}  // namespace kvl
