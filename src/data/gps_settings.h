// The [gps] section of KVL.INI: which gpsd gives the station's position, and what KVL does
// when the receiver has stood long enough in another county.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

enum class GpsFollow {
  Ask,   // row 24 offers the move; F4 Enter makes it
  Auto,  // moved between QSOs, and said so
  Off,   // the panel shows the county, nothing more
};

struct GpsSettings {
  std::string host = "localhost";
  std::string port = "2947";  // gpsd's own port, as its client library takes it
  GpsFollow follow = GpsFollow::Ask;
  bool operator==(const GpsSettings&) const = default;
};

struct GpsValueProblem {
  IniEntry entry;
  std::string reason;
};

struct GpsReceiverSection {
  std::optional<GpsSettings> settings;  // nothing when a value is unsound
  std::vector<GpsValueProblem> problems;
};

// Judges the entries of the [gps] section (and only those): `server` is host, host:port or
// [v6 address]:port; `follow` is ask, auto or off. Every key may be left out.
GpsReceiverSection JudgeGpsSection(const std::vector<IniEntry>& entries);

}  // namespace kvl
