// The log of one run and its whole life: its lock, KVL.MDB, KVL.DAT, the totals counted from
// them, the open step that opens, loads or rebuilds them, and why that step left it closed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/call_list.h"
#include "data/log_store.h"
#include "data/totals_file.h"
#include "platform/keyboard.h"
#include "platform/log_lock.h"
#include "platform/screen.h"
#include "platform/status.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "station/qso_entry_state.h"
#include "station/status_panel.h"
#include "ui/key_inbox.h"
#include "ui/task.h"

namespace kvl {

// Where the log's files are: the data path as the operator typed it (the texts name the files
// so) and the work directory a relative one starts from.
struct DataLocation {
  const std::filesystem::path& workDir;
  const std::string& dataPath;

  // The data path followed directly by the name (KVL.MDB, KVL.DAT, entry files).
  std::filesystem::path file(std::string_view name) const;
};

// What the log's steps use of the program around it: row 24 and the keys for their texts,
// where the files are, the list the multipliers count on, and the state an open log resets.
struct LogSessionContext {
  Screen& screen;
  Keyboard& keyboard;  // a long walk asks it whether the program must end
  KeyInbox& keys;      // the key that acknowledges a text
  DataLocation data;
  const MultiplierChoice& multipliers;
  QsoEntryState& entry;  // its mode, band and call start empty on a newly opened log
  StatusPanel& panel;    // shows the times of the log's last QSOs
  // Set when KVL.MDB is not a log database: the program says why and ends.
  std::optional<std::string>& fatalError;
};

class LogSession {
 public:
  // How ensureOpen found the log: open before, opened by it just now, or still closed.
  enum class Availability { WasOpen, OpenedNow, Closed };

  // The open step: the lock, KVL.MDB and KVL.DAT opened or created, then the totals reset,
  // loaded from KVL.DAT or rebuilt from every QSO of the log. Sets the fatal error when
  // KVL.MDB is not a database; other failures are shown on row 24 and leave the log closed.
  Task<> open(const LogSessionContext& context);
  // For every screen that reads or writes the log: runs the open step again when the log or
  // KVL.DAT is not open; when they stay closed, says on row 24 why (a MessageKind::Problem).
  // A log opened just now has new counts, which the caller's screen draws.
  Task<Availability> ensureOpen(const LogSessionContext& context);

  // Takes the lock that makes this KVL the owner of the log of the data path (KVL.LCK).
  Status claim(const DataLocation& data);
  // True while this KVL holds the log's lock: only the owner writes the log, its totals and
  // KVL.SYS, and only the owner may key the CW port.
  bool owns() const { return lock.held(); }
  // True, after saying so on row 24, when another KVL still holds the log's lock.
  Task<bool> stillHeldElsewhere(const LogSessionContext& context);

  // A screen that changed the log under the totals, or moved the data path, asks for the
  // open step instead of doing it: the main screen runs it when it is drawn next.
  void requestReopen() { reopenRequested_ = true; }
  // Asked for, or the log holds no QSO: an empty or closed log is tried again at every redraw,
  // as the operator may have put right what kept it closed.
  bool reopenDue() const { return reopenRequested_ || totals.QsoCount == 0; }
  // The open step ran; what it left is the log's state until the next request.
  void reopened() { reopenRequested_ = false; }

  // Counts the totals again from the whole log after QSOs of other positions came in, and
  // writes them to KVL.DAT; this position's LastSeq stays.
  Status recount(const MultiplierChoice& multipliers);

  // Held from the open step on, so that no second KVL writes this log; declared first, so it
  // is released only after both files are closed.
  LogLock lock;
  LogStore log;
  TotalsFile totalsFile;
  ContestTotals totals;
  // Why the last open step left the log closed ("<file>: <reason>") and the file it names, as
  // the operator typed its path; both empty while it is open.
  std::string closedReason;
  std::string closedFile;
  // The log's distinct calls for the partial-call search, read by the open step; every QSO
  // stored later, here or by another position, goes in through calls.add(call).
  CallList calls;
  bool callsUnread = false;  // the open step could not read them

 private:
  // A failure of the open step is told at once when the operator only waits for the log; a
  // key that needs the log tells it in its own words.
  enum class Telling { AtOnce, Later };

  Task<> runOpenSteps(const LogSessionContext& context, Telling telling);
  Task<bool> openFiles(const LogSessionContext& context, Telling telling);
  Task<bool> openOrCreateTable(const LogSessionContext& context, Telling telling);
  Status rebuild(const LogSessionContext& context);
  void finish(const LogSessionContext& context);
  void loadCalls();
  void closeBoth(const LogSessionContext& context);
  Task<> leaveClosed(const LogSessionContext& context, std::string_view action, std::string_view name, Status status,
                     Telling telling);
  Task<> leaveInUse(const LogSessionContext& context, Telling telling);
  Task<> leaveUnlocked(const LogSessionContext& context, Status locked, Telling telling);
  std::string notOpenText() const;

  bool reopenRequested_ = false;
};

// "<data path>KVL.MDB is in use by another KVL (KVL.LCK is locked)", fitted to row 24.
std::string LogInUseText(const DataLocation& data);
// "<data path><name>: <reason>", the way the operator knows the file; the reason is
// "no such directory" when the data path names none, else the status message.
std::string DataFileProblem(const DataLocation& data, std::string_view name, const Status& status);
// "<action> <data path><name>: <reason>" fitted to row 24 at a word, the file name kept.
std::string DataFileMessage(const DataLocation& data, std::string_view action, std::string_view name,
                            const Status& status);
// The message on row 24 (a MessageKind::Problem) in the colours of the main menu.
Task<> ShowLogProblem(Screen& screen, KeyInbox& keys, std::string message);

}  // namespace kvl
