// Dates of the proleptic Gregorian calendar as days since 1970-01-01, so that a day more or
// less is plain arithmetic through month and year ends and leap days.
#pragma once

namespace kvl {

struct CivilDate {
  int year = 0, month = 0, day = 0;
};

long DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(long days);

}  // namespace kvl
