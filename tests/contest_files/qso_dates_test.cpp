// Contest years by their pivots, and QSO dates moving on a day at each time earlier than
// the one before, through the calendar.
#include "contest_files/qso_dates.h"
#include "data/qso_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

TEST(FourDigitYear, TwoDigitsBelowThePivotAreOfThe2000s) {
  struct Case {
    std::string yy, pivot, year;
  };
  const std::vector<Case> cases = {
      {"91", "92", "2091"},
      {"92", "92", "1992"},
      {"99", "92", "1999"},
      {"05", "92", "2005"},
      {"00", "92", "2000"},
      {"89", "90", "2089"},
      {"90", "90", "1990"},
      {"91", "90", "1991"},
      {"05", "90", "2005"},
      // Text that is no year compares as text: a blank and a slash are below "00".
      {" 5", "92", "19 5"},
      {"/2", "92", "19/2"},
      {"", "92", "19"},
  };
  for (const Case& c : cases) EXPECT_EQ(FourDigitYear(c.yy, c.pivot), c.year) << c.yy << " by " << c.pivot;
}

TEST(FourDigitYear, TheContestYearIsTakenFromTheLastTwoCharactersOfTheDate) {
  EXPECT_EQ(ContestYear("06/14/92", SheetYearPivot), "1992");
  EXPECT_EQ(ContestYear("06/14/91", SheetYearPivot), "2091");
  EXPECT_EQ(ContestYear("06/14/91", ListingYearPivot), "1991");
  EXPECT_EQ(ContestYear("06/14/05", ListingYearPivot), "2005");
  EXPECT_EQ(ContestYear("", SheetYearPivot), "19");
}

struct DateCase {
  const char* name;
  std::string contestDate;
  std::vector<std::string> gmts;
  std::vector<std::string> dates;  // one per QSO, "+" before a date that starts a new day
};

TEST(QsoDateTracker, DatesMoveOnAtEachTimeEarlierThanTheOneBefore) {
  const std::vector<DateCase> cases = {
      {"same day", "10/04/92", {"1600", "1700", "1700", "2359"}, {"10/04/92", "10/04/92", "10/04/92", "10/04/92"}},
      {"past midnight", "10/04/92", {"2350", "0010", "0200"}, {"10/04/92", "+10/05/92", "10/05/92"}},
      {"an earlier time after an edit", "10/04/92", {"1500", "1455"}, {"10/04/92", "+10/05/92"}},
      {"two midnights",
       "10/04/92",
       {"2300", "0100", "2300", "0100"},
       {"10/04/92", "+10/05/92", "10/05/92", "+10/06/92"}},
      {"the first QSO never moves it", "10/04/92", {"0000"}, {"10/04/92"}},
      // The calendar, where the day characters alone would give 10/32 or 02/29 of a common year.
      {"end of a month", "10/31/26", {"2350", "0010"}, {"10/31/26", "+11/01/26"}},
      {"end of a year", "12/31/26", {"2350", "0010"}, {"12/31/26", "+01/01/27"}},
      {"a leap year", "02/28/24", {"2350", "0010"}, {"02/28/24", "+02/29/24"}},
      {"a common year", "02/28/26", {"2350", "0010"}, {"02/28/26", "+03/01/26"}},
      {"2000 by the listing's pivot", "02/28/00", {"2350", "0010"}, {"02/28/00", "+02/29/00"}},
      {"1900 by the listing's pivot", "02/28/95", {"2350", "0010"}, {"02/28/95", "+03/01/95"}},
      // No date the calendar knows: only characters 4 and 5 move on.
      {"a month 13", "13/30/26", {"2350", "0010"}, {"13/30/26", "+13/31/26"}},
      {"a day 31 of a 30-day month", "09/31/26", {"2350", "0010"}, {"09/31/26", "+09/32/26"}},
      {"a date typed short", "6/14/92 ", {"2350", "0010"}, {"6/14/92 ", "+6/10592 "}},
      {"an empty date", "", {"2350", "0010", "0005"}, {"", "+   01", "+   02"}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    QsoDateTracker tracker(c.contestDate);
    for (std::size_t i = 0; i < c.gmts.size(); ++i) {
      const QsoDate date = tracker.next(c.gmts[i]);
      const bool newDay = c.dates[i].starts_with("+");
      EXPECT_EQ(date.text, newDay ? c.dates[i].substr(1) : c.dates[i]) << "QSO " << i + 1;
      EXPECT_EQ(date.dayChanged, newDay) << "QSO " << i + 1;
    }
  }
}

TEST(QsoDateTracker, ACalendarDateGivesItsYearMonthAndDay) {
  QsoDateTracker tracker("12/31/89");
  QsoDate first = tracker.next("2359");
  EXPECT_TRUE(first.calendarDate);
  EXPECT_EQ(first.year, 2089);
  EXPECT_EQ(first.month, 12);
  EXPECT_EQ(first.day, 31);
  QsoDate second = tracker.next("0001");
  EXPECT_EQ(second.year, 2090);
  EXPECT_EQ(second.month, 1);
  EXPECT_EQ(second.day, 1);
  EXPECT_EQ(second.text, "01/01/90");

  EXPECT_FALSE(QsoDateTracker("13/01/26").next("1200").calendarDate);
  EXPECT_FALSE(QsoDateTracker("10-03-26").next("1200").calendarDate);
}

TEST(EntryFileDate, TheStoredDateWinsAndQsosWithoutOneKeepTheDerivedDay) {
  struct Case {
    std::string gmt, storedDate, date;  // date as YYYY-MM-DD, or "none" for no calendar day
  };
  // Two QSOs logged before the log kept dates, then dated ones, one typed in late, then a
  // damaged date: the derived day goes on counting under all of them.
  const std::vector<Case> cases = {
      {"2350", "", "2026-10-03"},         {"0010", "", "2026-10-04"},         {"0020", "20261004", "2026-10-04"},
      {"2355", "20261003", "2026-10-03"}, {"0030", "20261004", "2026-10-04"}, {"0040", "20261399", "2026-10-05"},
      {"0050", "2026100", "2026-10-05"},  {"0100", "2026-10-", "2026-10-05"},
  };
  QsoDateTracker derived("10/03/26");
  for (const Case& c : cases) {
    kvl::Qso qso;
    qso.time = TimeOfText(c.gmt);
    qso.date = DateOfText(c.storedDate);
    const QsoDate date = EntryFileDate(derived, qso);
    EXPECT_TRUE(date.calendarDate) << c.gmt;
    EXPECT_EQ(YearMonthDay(date, "-"), c.date) << c.gmt << " [" << c.storedDate << "]";
  }
  // A stored date stands even where the contest date is none the calendar knows.
  QsoDateTracker neverSetUp(std::string(8, '\0'));
  kvl::Qso dated;
  dated.time = TimeOfText("1200");
  dated.date = CivilDate{2026, 10, 3};
  EXPECT_EQ(YearMonthDay(EntryFileDate(neverSetUp, dated), ""), "20261003");
}

}  // namespace
}  // namespace kvl::test
