// The five QSOs shown under the entry line, newest first.
#pragma once

#include <array>
#include <string>

namespace kvl {

struct RecentQso {
  std::string mode;  // empty: the entry is empty
  std::string band;
  int seq = 0;
  std::string callsign, time, number, multiplier;
  bool empty() const { return mode.empty(); }
};

using RecentQsos = std::array<RecentQso, 5>;

}  // namespace kvl
