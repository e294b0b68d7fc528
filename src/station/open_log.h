// The log's open step as every screen that reads or writes the log asks for it, the backup
// brought up to date, and the texts of a read of the log that failed.
#pragma once

#include <string>

#include "platform/status.h"
#include "station/recent_qsos.h"
#include "ui/task.h"

namespace kvl {

class KeyInbox;
class LogBackup;
class LogSession;
class LogStore;
class Screen;
class Station;
struct DataLocation;
struct LogSessionContext;
struct QsoEntryState;

// For every screen that reads or writes the log: true when the log and KVL.DAT are open,
// after running the open step (over `context`) again if they were not, and then drawing the
// main screen's boxes over its counts, the log box showing `recent`; otherwise says on row 24
// why they are not (a MessageKind::Problem) and returns false.
Task<bool> EnsureLogOpen(Station& station, const LogSessionContext& context, const RecentQsos& recent);

// Asks the backup to bring its copy up to date with the log, when this KVL holds the log:
// after every change of it, and at its open, where a run ended between a commit and its copy
// (a kill, a power cut) left the copy behind.
void BringBackupUpToDate(const LogSession& session, LogBackup& backup, const DataLocation& data);

// "<data path>KVL.MDB: <reason>" for a read of the log that failed (LogStore::readStatus or a
// count), e.g. "KVL.MDB: damaged, see sqlite3 .recover".
std::string LogReadProblem(const DataLocation& data, const Status& status);
// "Cannot read " and that problem, the failure a walk over the log returns.
Status LogReadFailure(const DataLocation& data, const Status& status);
// For every walk over the log: that failure on row 24 (a MessageKind::Problem).
Task<> ShowLogReadFailure(Screen& screen, KeyInbox& keys, DataLocation data, Status status);

// The log as a screen that reads or writes it is given it: the store, and the open step, the
// backup and the read failure's text as the functions above do them over the station's services
// and the entry line's buffers that a newly opened log resets and redraws. It holds references
// only; what it is built over outlives it.
class LogAccess {
 public:
  LogAccess(Station& station, QsoEntryState& entry, RecentQsos& recent)
      : station_(station), entry_(entry), recent_(recent) {}

  LogStore& store();
  Task<bool> ensureOpen();
  // The session's owns and stillHeldElsewhere (src/station/log_session.h).
  bool owns() const;
  Task<bool> stillHeldElsewhere();
  void bringBackupUpToDate();
  Task<> showReadFailure(Status status);

 private:
  LogSessionContext sessionContext() const;

  Station& station_;
  QsoEntryState& entry_;
  RecentQsos& recent_;
};

}  // namespace kvl
