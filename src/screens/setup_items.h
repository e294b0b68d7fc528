// The thirteen items of the setup screen: where each is typed and which values it takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/setup_file.h"

namespace kvl {

enum class SetupItem {
  StationCall = 1,
  Location,
  EntryClass,
  StartDate,
  StartTime,
  GmtOffset,
  CwPort,
  CwSpeed,
  Foreground,
  MultBackground,
  ScoreBackground,
  LogBackground,
  DataPath,
};

inline constexpr int SetupItemCount = 13;
inline constexpr int SetupValueCol = 47;

struct SetupItemField {
  int row;
  int col;    // where the item is typed
  int width;  // input width
};

SetupItemField SetupItemLayout(SetupItem item);

// A typed number: its leading number rounded to the nearest integer, a half to the even one.
long RoundedNumber(std::string_view typed);

// The item a menu answer names, or nothing when the menu is asked again.
std::optional<SetupItem> MenuAnswer(std::string_view typed);

// "(Single Op)   ", "(Multi-Single)", "(Multi-Multi) ", or empty for another class.
std::string ClassDescription(std::string_view entryClass);

enum class ItemOutcome { Accepted, Refused };

// Stores an acceptable typed text (never empty) into the settings. A refused number,
// class, date or time leaves the settings alone; a refused location is stored all the
// same, because it stays the current location until one is accepted. The data path has
// its own entry below.
ItemOutcome StoreSetupItem(StationSettings& settings, SetupItem item, std::string_view typed);

struct DataPathEntry {
  std::string path;     // the path to store: ends in "/", or empty for the current directory
  std::string problem;  // why the path cannot be stored; empty when it can
};

DataPathEntry NormaliseDataPath(std::string_view typed);

}  // namespace kvl
