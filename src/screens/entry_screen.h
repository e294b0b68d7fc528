// The entry screen: the station facts to confirm, the question whether to print the entry,
// and the texts that close a run.
#pragma once

#include <string>
#include <vector>

#include "contest_files/entry_files.h"
#include "platform/status.h"
#include "ui/task.h"

namespace kvl {

class KeyInbox;
class Screen;
struct StationSettings;

// What the entry screen shows and asks with.
struct EntryScreenContext {
  Screen& screen;
  KeyInbox& keys;
  const StationSettings& settings;  // the station facts shown, the files' names
};

// Draws the screen and asks; true when the answer is "Y" (either case) not left with Esc.
Task<bool> AskToPrintEntry(const EntryScreenContext& p);
// The names of the files written, the QSOs whose stored time no log reader takes (row 23,
// below the box, only when there are any), then "Finished generating ..." waiting for a key.
Task<> ShowEntryFinished(const EntryScreenContext& p, const EntryFiles& files,
                         const std::vector<std::string>& impossibleTimes);
// Why the run stopped (a file and the reason), waiting for a key.
Task<> ShowEntryFailure(const EntryScreenContext& p, const Status& failure);

}  // namespace kvl
