// Wall-clock time of day (local time, as the PC clock keeps it) behind a seam for tests.
#pragma once

namespace kvl {

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;  // for the panel's clock only: a QSO is stamped to the minute
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

}  // namespace kvl
