// F5: the Initialize dialog that empties the log and restarts the program.
#pragma once

#include <filesystem>

#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class KeyInbox;
class LogBackup;
class LogSession;
class Screen;
struct MultiplierChoice;
struct SharedLogFeed;
struct StationSettings;

// What the dialog asks with and empties.
struct InitializeLogContext {
  Screen& screen;
  KeyInbox& keys;
  const StationSettings& settings;       // the data path, and the colours of the boxes drawn after
  const MultiplierChoice& multipliers;   // the multipliers box drawn after
  const std::filesystem::path& workDir;  // with the data path, where the log's files are
  LogSession& session;                   // the lock, and the log and KVL.DAT it empties
  LogBackup& backup;                     // keeps the last copy of the log it replaces
  SharedLogFeed& sharedLog;              // at a shared position: the server, and the link it stops
};

// Restart when answered YES, otherwise MainMenuEntry.
Task<NextStep> InitializeLog(InitializeLogContext context);

}  // namespace kvl
