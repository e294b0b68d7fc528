// F2: find a QSO by sequence number, change or delete it.
#pragma once

#include "station/recent_qsos.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class Clock;
class KeyInbox;
class LogAccess;
class LogSession;
class Screen;
struct MultiplierChoice;
struct QsoEntryState;
struct StationSettings;

// What the edit reads, changes and draws with.
struct EditQsoContext {
  Screen& screen;
  KeyInbox& keys;
  Clock& clock;                         // the date a changed time is stored with
  const StationSettings& settings;      // the GMT offset of that date
  const MultiplierChoice& multipliers;  // the list a changed multiplier is checked on
  LogSession& session;                  // the totals a change moves, and the reopen after it
  LogAccess& log;
  // Forgotten when the log changed: the mode and band the next QSO offers, the log box's lines.
  QsoEntryState& entry;
  RecentQsos& recent;
};

Task<NextStep> EditQso(EditQsoContext context);
// F2 on the QSO of `seq` (or the first after it), as a finding of the log check opens it: its
// items are shown at once, and Esc there leaves. Without such a QSO F2 asks for a number.
Task<NextStep> EditQsoAt(EditQsoContext context, int seq);

}  // namespace kvl
