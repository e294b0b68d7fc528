// The date of each QSO of the log: the contest start date, one day on whenever a QSO's
// time is earlier than the one before it.
#pragma once

#include <string>
#include <string_view>

#include "data/qso.h"

namespace kvl {

// The year pivots: the summary and dupe sheets read 92..99 as 1992..1999, the log listing
// reads 90..99 as 1990..1999; any other two digits are a year of the 2000s.
inline constexpr std::string_view SheetYearPivot = "92";
inline constexpr std::string_view ListingYearPivot = "90";

// "20" + yy when yy compares as text at or above "00" and below the pivot, otherwise "19" + yy.
std::string FourDigitYear(std::string_view yy, std::string_view pivot);
// FourDigitYear of the contest date's last two characters.
std::string ContestYear(std::string_view contestDate, std::string_view pivot);

struct QsoDate {
  std::string text;  // "MM/DD/YY", as the log listing prints it
  int year = 0;      // four digits, by the log listing's pivot "90"
  int month = 0;
  int day = 0;
  bool dayChanged = false;  // this QSO started a new day
  // The contest date is a real MM/DD/YY date, so year, month and day name a day of the
  // calendar; otherwise the text is the contest date with only its day characters moved on.
  bool calendarDate = false;
  bool stored = false;  // the UTC date stored with the QSO, not one derived from the times
};

// The days from 1970-01-01 to a calendar date, so two dates' distance is a subtraction.
long DayNumber(const QsoDate& date);

// "YYYY<separator>MM<separator>DD" of the date's year, month and day.
std::string YearMonthDay(const QsoDate& date, std::string_view separator);

class QsoDateTracker {
 public:
  // contestDate as stored in the setup: "MM/DD/YY".
  explicit QsoDateTracker(std::string_view contestDate);
  // The date of the next QSO in sequence order, given its stored Gmt.
  QsoDate next(std::string_view gmt);

 private:
  void advanceDay();
  std::string dateText() const;

  std::string contestDate_;  // the date text, its day characters moved on in the fallback
  int year_ = 0, month_ = 0, day_ = 0;
  bool calendar_ = false;
  std::string previousGmt_ = "    ";
};

// The date the entry files (the listing, Cabrillo and ADIF) give a QSO: the UTC date stored
// with it, or, for a QSO stored without one (or with one that is no date), the date `derived`
// gives it from the contest date. Every QSO goes through `derived` in log order, so the
// derived day changes are the same in every file.
QsoDate EntryFileDate(QsoDateTracker& derived, const Qso& qso);

}  // namespace kvl
