// F3: the station setup screen.
#pragma once

#include <filesystem>

#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class Clock;
class CwKeyer;
class KeyInbox;
class LogAccess;
class LogSession;
class NoticeQueue;
class Screen;
class SetupFile;
struct StationSettings;

// What the setup reads, changes and tells.
struct SetupScreenContext {
  Screen& screen;
  KeyInbox& keys;
  Clock& clock;                          // the time stamp a QSO would get now, shown with the offset
  CwKeyer& keyer;                        // sends the sample of a changed speed
  NoticeQueue& notices;                  // tells a saved offset that does not match the system's UTC
  StationSettings& settings;             // what the screen changes
  SetupFile& setupFile;                  // KVL.SYS, where a save writes them
  const std::filesystem::path& workDir;  // where KVL.SYS is, and a relative data path starts
  LogSession& session;                   // reopened on a changed data path
  LogAccess& log;                        // only the KVL that holds the log saves the setup
};

// Restart after a changed location, otherwise MainScreenEntry.
Task<NextStep> SetupScreen(SetupScreenContext context);

}  // namespace kvl
