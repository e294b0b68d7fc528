// The counters that KVL.DAT keeps, as plain values: a station's shared log counts beyond the
// 16 bits of the file's records, which hold them clamped.
#pragma once

#include <array>
#include <cstdint>

namespace kvl {

struct TotalsSnapshot {
  std::array<std::int32_t, 59> multWorked{};                   // [1..58]; [0] unused
  std::array<std::array<std::int32_t, 3>, 9> bandModeCount{};  // [band 1..8][mode 1 = CW, 2 = phone]
  std::int16_t lastSeq = 0;
  bool operator==(const TotalsSnapshot&) const = default;
};

}  // namespace kvl
