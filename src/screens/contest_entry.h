// F7: the entry screen and the run that writes the contest entry files.
#pragma once

#include <filesystem>

#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class CheckFileLoader;
class Keyboard;
class KeyInbox;
class LogAccess;
class Screen;
struct ContestTotals;
struct KvlIni;
struct MultiplierChoice;
struct StationSettings;

// What the entry screen and its run read, draw and write with.
struct ContestEntryContext {
  Screen& screen;
  KeyInbox& keys;
  Keyboard& keyboard;  // a long walk asks it whether the program must end
  const StationSettings& settings;
  const MultiplierChoice& multipliers;   // the listing's marks
  const ContestTotals& totals;           // the QSOs the entry holds and its score
  const KvlIni& kvlIni;                  // the Cabrillo log's own settings
  const std::filesystem::path& workDir;  // with the setup's data path, where the files go
  LogAccess& log;
  CheckFileLoader& checkFiles;  // the calls the report's log check knows, once read
};

Task<NextStep> GenerateContestEntry(ContestEntryContext context);

}  // namespace kvl
