// Both times are compared as minutes since 1970, so an offset that moves the stamp's day is
// as far off as it really is, even where the time of day agrees.
#include "station/gmt_offset_check.h"

#include <cstdlib>

#include "station/qso_entry_store.h"
#include "station/qso_utc_date.h"

namespace kvl {
namespace {

constexpr long MinutesPerHour = 60;
// A stamp this many minutes or more from the system's UTC is told.
constexpr long StampTolerance = 30;

long FloorDiv(long value, long divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// Minutes since 1970 of calendar fields taken as UTC.
long UtcMinute(const LocalTime& utc) { return StampUtcMinute(utc, 0); }

bool StampIsOff(const ClockReading& reading, int gmtOffset) {
  return std::labs(StampUtcMinute(reading.local, gmtOffset) - UtcMinute(reading.utc)) >= StampTolerance;
}

// "HH:MM" and "YYYY-MM-DD HH:MM" of a clock's fields plus an offset: the stamp, or with offset
// 0 the system's UTC itself.
std::string HourMinute(const LocalTime& t, int gmtOffset) {
  const std::string hhmm = TimeStamp(t, gmtOffset);
  return hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2);
}

std::string DateAndTime(const LocalTime& t, int gmtOffset) {
  const std::string date = StampDate(t, gmtOffset);
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " + HourMinute(t, gmtOffset);
}

// The offset of whole hours nearest to the zone's own, or nothing when even that one leaves
// the stamp 30 minutes off (a zone of half an hour).
std::optional<int> MatchingOffset(const ClockReading& reading) {
  const long zoneMinutes = UtcMinute(reading.utc) - StampUtcMinute(reading.local, 0);
  const long hours = FloorDiv(zoneMinutes + MinutesPerHour / 2, MinutesPerHour);
  if (std::labs(zoneMinutes - hours * MinutesPerHour) >= StampTolerance) return std::nullopt;
  return static_cast<int>(hours);
}

}  // namespace

std::optional<std::string> GmtOffsetNotice(const ClockReading& reading, int gmtOffset) {
  if (!StampIsOff(reading, gmtOffset)) return std::nullopt;
  const std::optional<int> matching = MatchingOffset(reading);
  return "GMT offset " + std::to_string(gmtOffset) + " stamps " + HourMinute(reading.local, gmtOffset) +
         "; the system's UTC is " + HourMinute(reading.utc, 0) + ": " +
         (matching ? "set item 6 to " + std::to_string(*matching) : std::string("no whole hour matches"));
}

std::string StampPreview(const ClockReading& reading, int gmtOffset) {
  std::string preview = "A QSO now is stamped " + DateAndTime(reading.local, gmtOffset) + " UTC";
  if (StampIsOff(reading, gmtOffset)) preview += "; the system's UTC is " + DateAndTime(reading.utc, 0);
  return preview;
}

}  // namespace kvl
