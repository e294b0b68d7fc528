// The logs and stations behind the Cabrillo and ADIF tests: the contest log of the entry's
// golden files, and a small log of an in-state station at SCLA on every band, both modes,
// with a mobile, a DX station, shared and renamed areas, a call worked twice and a midnight.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contest_files/entry_fixture.h"
#include "contest_files/qso_dates.h"
#include "data/qso.h"
#include "data/setup_file.h"

namespace kvl::test {

inline StationSettings EntryStation(const std::string& call = "N6ZZ", const std::string& location = "SCLA",
                                    const std::string& entryClass = "SO", const std::string& date = "10/03/26") {
  StationSettings s;
  s.stationCall = call;
  s.FileStem = call.empty() ? "KVL" : call;
  s.location = location;
  s.entryClass = entryClass;
  s.startDate = date;
  s.startTime = "1600";
  return s;
}

// 7 CW and 5 phone QSOs with 9 multipliers (DX counts none): (7 x 3 + 5 x 2) x 9 = 279.
inline std::vector<kvl::Qso> AllBandsLog() {
  return {
      MakeQso(1, "CW", " 40", "K6XX", "CA", "1602", "0012"),   MakeQso(2, "CW", " 40", "W7AB/M", "NV", "1610", "0003"),
      MakeQso(3, "PH", " 20", "VE2XYZ", "PQ", "1725", "0101"), MakeQso(4, "PH", " 20", "W3DC", "MDC", "1730", "0044"),
      MakeQso(5, "CW", " 80", "VE1AA", "MAR", "1801", "0007"), MakeQso(6, "CW", "160", "K6XX", "CA", "1900", "0031"),
      MakeQso(7, "PH", " 15", "DL1ABC", "DX", "2010", "0002"), MakeQso(8, "PH", " 10", "VE8AB", "YT", "2100", "0009"),
      MakeQso(9, "CW", "  6", "K7ABC", "AZ", "2350", "0120"),  MakeQso(10, "PH", "  2", "N6QQ", "CA", "0010", "0015"),
      MakeQso(11, "CW", " 40", "VA3XX", "ON", "0130", "0088"), MakeQso(12, "CW", " 20", "KL7A", "AK", "0200", "1234"),
  };
}
constexpr long AllBandsScore = 279;

// A day the calendar knows, as the date tracker gives it.
inline QsoDate CalendarDay(int year, int month, int day) {
  QsoDate date;
  date.year = year;
  date.month = month;
  date.day = day;
  date.calendarDate = true;
  return date;
}

// Lines joined with CR LF after each, as the files hold them.
inline std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::filesystem::path ElectronicGoldenFile(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

// KVL.SYS for this station, the data path empty (the test's directory).
inline void WriteEntrySetup(ProgramFixture& f, StationSettings settings) {
  settings.foreground = 15;
  SetupFile file;
  ASSERT_TRUE(file.open(f.file("KVL.SYS")).ok());
  ASSERT_TRUE(file.writeRecord(BuildSetupRecord(settings)).ok());
}

// What the operator saw while the run waited for its last key (the closing message or the
// failure on row 24).
struct EntryRunScreen {
  std::string filesRow;    // row 21: the export and the electronic entry files
  std::string messageRow;  // row 24
};

// The whole F7 run, answered "y", over a log holding `qsos` (KVL.SYS already written).
inline EntryRunScreen RunEntryOverLog(ProgramFixture& f, const std::vector<kvl::Qso>& qsos) {
  std::unique_ptr<Program> p = StartWithLog(f, qsos);
  EntryRunScreen seen;
  f.keyboard.beforeRead = [&](int) { seen = {f.screen.rowText(21), f.screen.rowText(24)}; };
  RunEntry(*p, f.keyboard);
  f.keyboard.beforeRead = nullptr;
  return seen;
}

}  // namespace kvl::test
