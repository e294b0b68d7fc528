// Any bytes at all in KVL.SYS must derive settings without a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/setup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::SetupRecord record;
  std::memcpy(record.bytes.data(), data, size < record.bytes.size() ? size : record.bytes.size());
  kvl::StationSettings settings = kvl::DeriveSettings(record);
  kvl::SetupRecord saved = kvl::BuildSetupRecord(settings);
  // Saving what was derived and deriving again must give the same settings.
  kvl::StationSettings again = kvl::DeriveSettings(saved);
  if (again.stationCall != settings.stationCall || again.cwSpeed != settings.cwSpeed) __builtin_trap();
  return 0;
}
