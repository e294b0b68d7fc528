// Dates as days since 1970-01-01 so that adding a day is plain arithmetic through month and
// year ends and leap days.
#include "station/qso_utc_date.h"

#include <cstdio>
#include <optional>

#include "data/text.h"

namespace kvl {
namespace {

constexpr int HalfDay = 12 * 60;
constexpr long MinutesPerDay = 24 * 60;

struct CivilDate {
  int year = 0, month = 0, day = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date (the era arithmetic of Howard
// Hinnant's date algorithms).
long DaysFromCivil(CivilDate d) {
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfYear = (153L * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilDate d;
  d.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  d.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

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

long FloorDiv(long value, long divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

}  // namespace

std::string StampDate(const LocalTime& now, int gmtOffset) {
  const long carriedDays = FloorDiv(now.hour + gmtOffset, 24);
  return DateText(CivilFromDays(DaysFromCivil({now.year, now.month, now.day}) + carriedDays));
}

long StampUtcMinute(const LocalTime& now, int gmtOffset) {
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
  const int stampMinute = static_cast<int>(((now.hour + gmtOffset) % 24 + 24) % 24) * 60 + now.minute;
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
  const long shift = moved > HalfDay ? -1 : moved < -HalfDay ? 1 : 0;
  if (shift == 0) return std::string(storedDate);
  return DateText(CivilFromDays(DaysFromCivil(*date) + shift));
}

}  // namespace kvl
