// Dates of the proleptic Gregorian calendar as days since 1970-01-01, so that a day more or
// less is plain arithmetic through month and year ends and leap days.
#pragma once

#include "data/civil_date.h"

namespace kvl {

long DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(long days);

}  // namespace kvl
