// The [operating] section of KVL.INI: what Enter sends on the entry line, the repeated CQ and
// the question before leaving the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

// Whom Enter works for: the station calling CQ (run), the one answering others (search), or
// nobody (Enter only moves along the line, as the setup screen's fields do).
enum class EnterSends { Off, Run, Search };

struct OperatingSettings {
  EnterSends enterSends = EnterSends::Off;
  int cqRepeatSeconds = 0;  // 0: the CQ goes out once
  bool confirmExit = false;
};

struct OperatingValueProblem {
  IniEntry entry;
  std::string reason;
};

struct OperatingSection {
  std::optional<OperatingSettings> settings;  // nothing when a value is unsound or no key is given
  std::vector<OperatingValueProblem> problems;
};

// The longest pause between two CQs that is taken: an hour.
inline constexpr int LongestCqRepeatSeconds = 3600;

// Judges the entries of the [operating] section (and only those).
OperatingSection JudgeOperatingSection(const std::vector<IniEntry>& entries);

}  // namespace kvl
