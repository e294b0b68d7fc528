// The [rig] section of KVL.INI: which radio hamlib drives and how to reach it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"
#include "platform/hamlib_rig.h"

namespace kvl {

struct RigSettings {
  RigPort port;
  int deviceLine = 0;  // where the device was given (0 for none), for a fault found once KVL.SYS is read
};

struct RigValueProblem {
  IniEntry entry;
  std::string reason;
};

struct RigSection {
  std::optional<RigSettings> settings;  // nothing when a key is missing or unsound
  std::vector<RigValueProblem> problems;
};

// Judges the entries of the [rig] section (and only those); model and device must be given.
RigSection JudgeRigSection(const std::vector<IniEntry>& entries);

}  // namespace kvl
