// Dates as days since 1970-01-01 so that adding a day is plain arithmetic through month and
// year ends and leap days.
#include "station/qso_utc_date.h"

#include <cstdio>
#include <optional>

#include "data/text.h"
#include "rules/civil_date.h"

namespace kvl {
namespace {

// Works out UTC dates and minutes by turning calendar dates into day numbers, shifting those and
// turning them back. ParseDate and MinuteOfDay check stored or typed text first, and an unreadable
// text gives nothing or leaves the date as it was. Logging and correcting a QSO both use HalfDay
// to decide which side of midnight a time belongs to.
constexpr int HalfDay = 12 * 60;
constexpr long MinutesPerDay = 24 * 60;

std::string DateText(CivilDate d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

std::optional<CivilDate> ParseDate(std::string_view text) {
  if (text.size() != 8 || !AllDigits(text)) return std::nullopt;
  const CivilDate d{static_cast<int>(LeadingNumber(text.substr(0, 4))),
                    static_cast<int>(LeadingNumber(text.substr(4, 2))),
                    static_cast<int>(LeadingNumber(text.substr(6, 2)))};
  // Eight zeros are all digits but fail here, as month 0 is no month.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  return d;
}

// Minutes after midnight of "HHMM"; nothing for a text that is no time of day.
std::optional<int> MinuteOfDay(std::string_view time) {
  if (time.size() != 4 || !AllDigits(time)) return std::nullopt;
  const int hours = static_cast<int>(LeadingNumber(time.substr(0, 2)));
  const int minutes = static_cast<int>(LeadingNumber(time.substr(2, 2)));
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

// Rounds down where C++ division rounds toward zero: -2 / 24 would be 0, but this gives -((2 + 23)
// / 24) = -1, the day before. The divisor must be positive.
long FloorDiv(long value, long divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

}  // namespace

std::string StampDate(const LocalTime& now, int gmtOffset) {
  // Hour 22 with offset 5 is 27, one day on; hour 3 with offset -5 is -2, one day back.
  const long carriedDays = FloorDiv(now.hour + gmtOffset, 24);
  return DateText(CivilFromDays(DaysFromCivil({now.year, now.month, now.day}) + carriedDays));
}

long StampUtcMinute(const LocalTime& now, int gmtOffset) {
  // The hours are not wrapped: 27 hours add 1620 minutes and so run into the next day by
  // themselves.
  return DaysFromCivil({now.year, now.month, now.day}) * MinutesPerDay + (now.hour + gmtOffset) * 60L + now.minute;
}

std::optional<long> StoredUtcMinute(std::string_view date, std::string_view time) {
  const std::optional<CivilDate> day = ParseDate(date);
  const std::optional<int> minute = MinuteOfDay(time);
  if (!day || !minute) return std::nullopt;
  return DaysFromCivil(*day) * MinutesPerDay + *minute;
}

std::string QsoUtcDate(const LocalTime& now, int gmtOffset, std::string_view qsoTime) {
  const std::string stampDate = StampDate(now, gmtOffset);
  const std::optional<int> qsoMinute = MinuteOfDay(qsoTime);
  // The second modulo keeps the hour in 0 to 23 for negative sums: -2 becomes 22.
  const int stampMinute = static_cast<int>(((now.hour + gmtOffset) % 24 + 24) % 24) * 60 + now.minute;
  // With a stamp of 0010, a typed 2350 is 1430 - 10 = 1420 minutes later, over 720, so it belongs
  // to the day before. A difference of exactly 720 keeps the stamp's date.
  if (!qsoMinute || *qsoMinute - stampMinute <= HalfDay) return stampDate;
  const std::optional<CivilDate> stamped = ParseDate(stampDate);
  return DateText(CivilFromDays(DaysFromCivil(*stamped) - 1));
}

std::string CorrectedQsoDate(std::string_view storedDate, std::string_view storedTime, std::string_view newTime) {
  const std::optional<CivilDate> date = ParseDate(storedDate);
  const std::optional<int> oldMinute = MinuteOfDay(storedTime);
  const std::optional<int> newMinute = MinuteOfDay(newTime);
  if (!date || !oldMinute || !newMinute) return std::string(storedDate);
  const int moved = *newMinute - *oldMinute;
  // From 2358 to 0003 is 3 - 1438 = -1435, so the day moves on by one; from 0003 to 2358 it moves
  // back.
  const long shift = moved > HalfDay ? -1 : moved < -HalfDay ? 1 : 0;
  if (shift == 0) return std::string(storedDate);
  return DateText(CivilFromDays(DaysFromCivil(*date) + shift));
}

}  // namespace kvl
