// The [cw] section of KVL.INI: what keys the transmitter for the CW texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

enum class CwKeyerKind {
  Dtr,    // the CW port's DTR line, timed by KVL itself
  Radio,  // the radio of [rig], through its own keyer
};

struct CwSettings {
  CwKeyerKind keyer = CwKeyerKind::Dtr;
};

struct CwValueProblem {
  IniEntry entry;
  std::string reason;
};

struct CwKeyerSection {
  std::optional<CwSettings> settings;  // nothing when a value is unsound, or the section is empty
  std::vector<CwValueProblem> problems;
};

// Judges the entries of the [cw] section (and only those).
CwKeyerSection JudgeCwSection(const std::vector<IniEntry>& entries);

}  // namespace kvl
