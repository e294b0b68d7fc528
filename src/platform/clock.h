// Wall-clock time of day (local time, as the PC clock keeps it) and the same moment in UTC,
// behind a seam for tests.
#pragma once

namespace kvl {

// A moment in calendar fields: local time, or UTC where a name says so.
struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;  // for the panel's clock only: a QSO is stamped to the minute
};

// One reading of the clock: both fields are the same moment.
struct ClockReading {
  LocalTime local;  // as the PC shows it, in its time zone
  LocalTime utc;    // the system's UTC, which the stamp (local time plus the GMT offset) should be
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading read() = 0;
  // The local time alone: what QSOs are stamped from.
  LocalTime now() { return read().local; }
};

}  // namespace kvl
