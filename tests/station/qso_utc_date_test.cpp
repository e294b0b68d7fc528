// The UTC date of a QSO from the clock, the GMT offset and the time it is logged with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/qso_entry_store.h"
#include "station/qso_utc_date.h"

namespace kvl {
namespace {

LocalTime At(int year, int month, int day, int hour, int minute) { return {year, month, day, hour, minute, 0}; }

TEST(QsoUtcDate, TheStampsDateMovesWithItsHours) {
  struct Case {
    LocalTime now;
    int offset;
    std::string stamp, date;
  };
  const std::vector<Case> cases = {
      {At(2026, 10, 3, 9, 15), 7, "1615", "20261003"},
      {At(2026, 10, 3, 17, 30), 8, "0130", "20261004"},
      {At(2026, 10, 4, 2, 10), -5, "2110", "20261003"},
      // Month, year and leap-day ends.
      {At(2026, 10, 31, 23, 0), 1, "0000", "20261101"},
      {At(2026, 12, 31, 20, 5), 7, "0305", "20270101"},
      {At(2027, 1, 1, 0, 59), -1, "2359", "20261231"},
      {At(2028, 2, 28, 22, 0), 3, "0100", "20280229"},
      {At(2100, 2, 28, 22, 0), 3, "0100", "21000301"},
      // An offset beyond a day, which the setup accepts, carries whole days.
      {At(2026, 10, 3, 12, 0), 36, "0000", "20261005"},
      {At(2026, 10, 3, 12, 0), -37, "2300", "20261001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeStamp(c.now, c.offset), c.stamp) << c.stamp;
    EXPECT_EQ(StampDate(c.now, c.offset), c.date) << c.stamp;
    EXPECT_EQ(QsoUtcDate(c.now, c.offset, c.stamp), c.date) << c.stamp;
  }
}

TEST(QsoUtcDate, ATypedTimeLongAfterTheStampIsTheDayBefore) {
  struct Case {
    LocalTime now;
    int offset;
    std::string typed, date;
  };
  const std::vector<Case> cases = {
      {At(2026, 10, 4, 0, 5), 0, "2355", "20261003"},
      {At(2026, 10, 4, 0, 5), 0, "0000", "20261004"},
      // Exactly twelve hours after the stamp is still the stamp's day; a minute more is not.
      {At(2026, 10, 4, 1, 0), 0, "1300", "20261004"},
      {At(2026, 10, 4, 1, 0), 0, "1301", "20261003"},
      {At(2026, 10, 4, 20, 0), 0, "0100", "20261004"},
      {At(2026, 11, 1, 17, 2), 7, "2350", "20261101"},
      // A time that is no time of day keeps the stamp's date.
      {At(2026, 10, 4, 0, 5), 0, "2399", "20261004"},
      {At(2026, 10, 4, 0, 5), 0, "", "20261004"},
  };
  for (const Case& c : cases) EXPECT_EQ(QsoUtcDate(c.now, c.offset, c.typed), c.date) << c.typed;
}

TEST(QsoUtcDate, ACorrectedTimeKeepsItsDayUnlessItCrossesMidnight) {
  struct Case {
    std::string date, oldTime, newTime, corrected;
  };
  const std::vector<Case> cases = {
      {"20261003", "1602", "1620", "20261003"},
      {"20261003", "0130", "1300", "20261003"},
      {"20261004", "0005", "2355", "20261003"},
      {"20261031", "2355", "0003", "20261101"},
      {"20261231", "2359", "0000", "20270101"},
      // A QSO stored without a date gets none, and a date that is none stays as it is.
      {"", "1602", "0003", ""},
      {"2026103", "2355", "0003", "2026103"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CorrectedQsoDate(c.date, c.oldTime, c.newTime), c.corrected) << c.date << " " << c.newTime;
  }
}

}  // namespace
}  // namespace kvl
