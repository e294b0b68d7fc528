// The date of each QSO of the log: the contest start date, one day on whenever a QSO's
// time is earlier than the one before it.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// "20" + yy when yy compares as text at or above "00" and below the pivot, otherwise "19" + yy.
std::string FourDigitYear(std::string_view yy, std::string_view pivot);

struct QsoDate {
  std::string text;  // "MM/DD/YY", as the log listing prints it
  int year = 0;      // four digits, by the log listing's pivot "90"
  int month = 0;
  int day = 0;
  bool dayChanged = false;  // this QSO started a new day
};

class QsoDateTracker {
 public:
  // contestDate as stored in the setup: "MM/DD/YY".
  explicit QsoDateTracker(std::string_view contestDate);
  // The date of the next QSO in sequence order, given its stored Gmt.
  QsoDate next(std::string_view gmt);

 private:
  std::string contestDate_;
  int year_ = 0, month_ = 0, day_ = 0;
  std::string previousGmt_ = "    ";
};

}  // namespace kvl
