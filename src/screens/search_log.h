// F6: list the log by mode, band, call and multiplier; also the PgUp lookup of one call.
#pragma once

#include <string>

#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class Keyboard;
class KeyInbox;
class LogAccess;
class Screen;
struct StationSettings;

// What the search reads and draws with.
struct SearchLogContext {
  Screen& screen;
  KeyInbox& keys;
  Keyboard& keyboard;               // a long walk asks it whether the program must end
  const StationSettings& settings;  // the listing's colours
  LogAccess& log;
};

Task<NextStep> SearchLog(SearchLogContext context);
// Lookup mode from the entry line: lists the QSOs of exactly this call and returns.
Task<> LookUpCall(SearchLogContext context, std::string call);

}  // namespace kvl
