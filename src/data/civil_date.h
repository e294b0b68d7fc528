// A day of the calendar as its year, month and day: the UTC date a QSO is stored with, and
// the days the rules count with.
#pragma once

namespace kvl {

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate&) const = default;
};

}  // namespace kvl
