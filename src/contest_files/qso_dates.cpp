// QSO dates through the calendar: a contest that runs past the end of a month goes on into
// the next month (10/31 is followed by 11/01), not to a day 32 that does not exist.
#include "contest_files/qso_dates.h"

#include <cstdio>
#include <optional>

#include "data/qso_text.h"
#include "data/text.h"
#include "rules/civil_date.h"

namespace kvl {
namespace {

// Turns a run of QSO times into dates by keeping a running day that starts at the contest date and
// moves on when a time sorts before the previous one. The constructor decides once whether the
// contest date is a calendar day, and the stepping and the date text both follow that decision. A
// tracker carries state from call to call, so it has to be given the QSOs in log order, each once,
// including those whose stored date is then used instead.
constexpr std::size_t DateLength = 8;  // MM/DD/YY
constexpr std::size_t DayStart = 3;    // characters 4 and 5

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as the index is not checked: the constructor tests it first, and
// advanceDay comes here only with a calendar date.
int DaysInMonth(int month, int year) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return Days[month - 1];
}

bool IsDigitPair(std::string_view text, std::size_t at) { return AllDigits(text.substr(at, 2)); }

int NumberAt(std::string_view text, std::size_t at) {
  // A text that ends before `at` gives 0; substr would throw for a start beyond the end.
  return at < text.size() ? static_cast<int>(LeadingNumber(text.substr(at, 2))) : 0;
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string LastTwo(std::string_view text) { return std::string(text.substr(text.size() < 2 ? 0 : text.size() - 2)); }

// The UTC date stored with a QSO, a day of the calendar.
std::optional<QsoDate> StoredDate(const std::optional<CivilDate>& day) {
  if (!day) return std::nullopt;
  QsoDate date;
  date.year = day->year;
  date.month = day->month;
  date.day = day->day;
  date.text = TwoDigits(date.month) + "/" + TwoDigits(date.day) + "/" + TwoDigits(date.year % 100);
  date.calendarDate = true;
  date.stored = true;
  return date;
}

}  // namespace

// The comparison is by characters, so yy has to be two digits for the result to be a year: with
// pivot "90", "05" gives 2005 and "95" gives 1995, while an empty yy gives just "19".
std::string FourDigitYear(std::string_view yy, std::string_view pivot) {
  const bool twentyFirst = yy >= std::string_view("00") && yy < pivot;
  return (twentyFirst ? "20" : "19") + std::string(yy);
}

std::string ContestYear(std::string_view contestDate, std::string_view pivot) {
  return FourDigitYear(LastTwo(contestDate), pivot);
}

std::string YearMonthDay(const QsoDate& date, std::string_view separator) {
  const std::string between(separator);
  return FourDigits(date.year) + between + TwoDigits(date.month) + between + TwoDigits(date.day);
}

long DayNumber(const QsoDate& date) { return DaysFromCivil({date.year, date.month, date.day}); }

QsoDateTracker::QsoDateTracker(std::string_view contestDate) : contestDate_(contestDate) {
  const std::string year = ContestYear(contestDate_, ListingYearPivot);
  // A year with other characters in it becomes 0; std::stoi would stop at the first of them and
  // return the digits before it.
  year_ = AllDigits(year) ? std::stoi(year) : 0;
  month_ = NumberAt(contestDate_, 0);
  day_ = NumberAt(contestDate_, DayStart);
  // The length comes first so that the later tests stay inside the text, and the month range
  // before DaysInMonth uses it as an index. 02/30/96 fails at the last test, since February 1996
  // has 29 days, and takes the fallback.
  calendar_ = contestDate_.size() == DateLength && IsDigitPair(contestDate_, 0) && contestDate_[2] == '/' &&
              IsDigitPair(contestDate_, DayStart) && contestDate_[5] == '/' && IsDigitPair(contestDate_, 6) &&
              month_ >= 1 && month_ <= 12 && day_ >= 1 && day_ <= DaysInMonth(month_, year_);
}

QsoDate QsoDateTracker::next(std::string_view gmt) {
  QsoDate date;
  // Times compare as text: 0001 after 2359 starts a new day, an equal time does not. The blanks
  // previousGmt_ begins with sort before digits, so a first QSO at 0000 stays on the contest date.
  if (gmt < std::string_view(previousGmt_)) {
    advanceDay();
    date.dayChanged = true;
  }
  previousGmt_ = std::string(gmt);
  date.text = dateText();
  date.year = year_;
  date.month = month_;
  date.day = day_;
  date.calendarDate = calendar_;
  return date;
}

void QsoDateTracker::advanceDay() {
  ++day_;
  if (!calendar_) {
    // Not a date the calendar knows: only the day characters move on, as two digits.
    if (contestDate_.size() < DayStart + 2) contestDate_.resize(DayStart + 2, ' ');
    // From day 100 on the number has three digits; keeping the last two leaves the text's length
    // alone, so 99 is followed by 00.
    const std::string day = TwoDigits(day_);
    contestDate_.replace(DayStart, 2, day.substr(day.size() - 2));
    return;
  }
  if (day_ > DaysInMonth(month_, year_)) {
    day_ = 1;
    if (++month_ > 12) {
      month_ = 1;
      ++year_;
    }
  }
}

std::string QsoDateTracker::dateText() const {
  if (!calendar_) return contestDate_;
  return TwoDigits(month_) + "/" + TwoDigits(day_) + "/" + TwoDigits(year_ % 100);
}

QsoDate EntryFileDate(QsoDateTracker& derived, const Qso& qso) {
  QsoDate date = derived.next(TimeText(qso.time));
  if (const std::optional<QsoDate> stored = StoredDate(qso.date)) return *stored;
  return date;
}

}  // namespace kvl
