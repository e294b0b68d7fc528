// The calendar arithmetic both the stored UTC dates and the listing's days rest on.
#include <gtest/gtest.h>

#include "rules/civil_date.h"

namespace kvl::test {
namespace {

struct KnownDay {
  CivilDate date;
  long days;
};

TEST(CivilDate, KnownDaysAndTheirWayBackThroughMonthYearAndLeapDayEnds) {
  const KnownDay known[] = {
      {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},  {{2000, 2, 29}, 11016}, {{2000, 3, 1}, 11017},
      {{2026, 12, 31}, 20818}, {{2027, 1, 1}, 20819}, {{2028, 2, 29}, 21243}, {{2100, 3, 1}, 47541},
  };
  for (const KnownDay& day : known) {
    EXPECT_EQ(DaysFromCivil(day.date), day.days) << day.date.year << "-" << day.date.month << "-" << day.date.day;
    const CivilDate back = CivilFromDays(day.days);
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
              day.date.year * 10000 + day.date.month * 100 + day.date.day);
  }
}

}  // namespace
}  // namespace kvl::test
