// KVL.SYS: the 512-byte setup record and the station settings derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/status.h"

namespace kvl {

struct SetupRecord {
  static constexpr std::size_t Size = 512;
  std::array<unsigned char, Size> bytes{};
};

struct StationSettings {
  std::string stationCall;
  std::string FileStem = "KVL";
  std::string location;
  std::string entryClass;  // as stored, 2 characters
  std::string startDate;   // as stored, 8 characters (MM/DD/YY)
  std::string startTime;   // as stored, 4 characters (HHMM)
  int gmtOffset = 0;
  int cwPort = 0;
  int cwSpeed = 0;
  double sideToneValue = 0;  // the number read from the record, written back unchanged
  float SideToneHz = 0;
  float ditTicks = 1.75f;
  float dahTicks = 5.25f;
  int foreground = 15;
  int multBackground = 0;
  int scoreBackground = 0;
  int logBackground = 0;
  int logHeadingColor = 15;
  std::string dataPath;
};

// The settings a record gives, each derived in the order the later rules rely on.
StationSettings DeriveSettings(const SetupRecord& record);
// The record as the setup screen saves it.
SetupRecord BuildSetupRecord(const StationSettings& settings);
// The rules re-applied after a change: ditTicks/dahTicks from the speed.
void ComputeCwTicks(StationSettings& settings);
// The log-heading colour and the 0-on-0 foreground rule.
void ApplyColorRules(StationSettings& settings);

class SetupFile {
 public:
  SetupFile();
  ~SetupFile();
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;

  Status open(const std::filesystem::path& file);  // created empty when missing
  // Record 1; bytes past the end of the file read as zero.
  SetupRecord readRecord() const;
  Status writeRecord(const SetupRecord& record);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvl
