// The main menu: the key bar and the loop that dispatches one key at a time.
#pragma once

#include "station/recent_qsos.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class Station;
class LogAccess;
struct QsoEntryState;

// What the main menu builds every screen's context from: the run's station and the buffers the
// screens share, which live as long as the run. It holds references only.
struct MainMenuContext {
  Station& station;
  QsoEntryState& entry;
  RecentQsos& recent;
  // The log as the screens that read or write it are given it, over the buffers above.
  LogAccess& logAccess;
};

// From the main-screen entry until Esc (Quit) or a restart (Restart).
Task<NextStep> RunMainScreen(MainMenuContext context);

}  // namespace kvl
