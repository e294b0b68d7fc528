// The UTC date a QSO is logged under: the clock's date carried over midnight as the stamped
// hours are, and the day a typed or corrected time belongs to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kvl {

// "YYYYMMDD" of the local clock with the GMT offset added to its hours: the day moves on or
// back whenever those hours pass midnight, so the date always goes with TimeStamp's hours.
std::string StampDate(const LocalTime& now, int gmtOffset);

// Minutes since 1970-01-01 00:00 UTC of the stamp a QSO logged now gets: the local clock with
// the GMT offset added to its hours (StampDate and TimeStamp as one instant).
long StampUtcMinute(const LocalTime& now, int gmtOffset);

// Minutes since 1970-01-01 00:00 UTC of a QSO stored on `date` ("YYYYMMDD") at `time` ("HHMM");
// nothing when either is no date or time of day.
std::optional<long> StoredUtcMinute(std::string_view date, std::string_view time);

// The date of a QSO whose time is `qsoTime` ("HHMM", UTC), logged now: the stamp's date, or
// the day before when the time is more than 12 hours after the stamp's (a QSO typed in after
// midnight that was made before it). A time that is no time of day keeps the stamp's date.
std::string QsoUtcDate(const LocalTime& now, int gmtOffset, std::string_view qsoTime);

// The date of a QSO whose stored time `storedTime` on `storedDate` is corrected to `newTime`:
// the day that puts the new time within 12 hours of the old one, so a slip of a few minutes
// across midnight moves the day and any other correction keeps it. An empty or unreadable
// date stays as it is.
std::string CorrectedQsoDate(std::string_view storedDate, std::string_view storedTime, std::string_view newTime);

}  // namespace kvl
