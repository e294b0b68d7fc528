// The [cluster] section of KVL.INI: the DX cluster (or skimmer node) whose spots fill the band
// map, how to log in to it, and how long a spot is kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

struct ClusterSettings {
  std::string host;
  int port = 23;
  std::optional<std::string> login;     // nothing: the station's call
  std::optional<std::string> password;  // a secret: never shown, in a notice or anywhere else
  std::vector<std::string> commands;    // sent one a line after the login, in the order given
  int keepMinutes = 30;
};

struct ClusterValueProblem {
  IniEntry entry;
  std::string reason;  // never holds the password
};

struct ClusterSection {
  std::optional<ClusterSettings> settings;  // nothing when the host is missing or a value unsound
  std::vector<ClusterValueProblem> problems;
};

// Judges the entries of the [cluster] section (and only those). The commands are one value,
// each command ended by "|", since a ";" would start an INI comment.
ClusterSection JudgeClusterSection(const std::vector<IniEntry>& entries);

}  // namespace kvl
