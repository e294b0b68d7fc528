// Hours and minutes read from the four digits of the record's Gmt.
#include "rules/time_of_day.h"

#include "data/text.h"

namespace kvl {
namespace {

constexpr int LastHour = 23, LastMinute = 59;

}  // namespace

bool IsTimeOfDay(std::string_view time) {
  if (time.size() != 4 || !AllDigits(time)) return false;
  return LeadingNumber(time.substr(0, 2)) <= LastHour && LeadingNumber(time.substr(2, 2)) <= LastMinute;
}

}  // namespace kvl
