// The log's open step for the screens, the backup after it, and the texts of a read of the log
// that failed.
#include "station/open_log.h"

#include <string>
#include <utility>

#include "data/log_backup.h"
#include "station/log_session.h"
#include "station/main_screen.h"
#include "station/station.h"
#include "ui/message_line.h"

namespace kvl {

// Gives the screens their access to the log: it opens the log when needed, starts the backup copy,
// and words a failed read for row 24. A log opened just now has new totals, so the copy is
// requested and the three boxes are redrawn before the caller goes on. LogAccess offers the same
// steps to a screen, building the session's context from the station and its own entry state.
Task<bool> EnsureLogOpen(Station& station, const LogSessionContext& context, const RecentQsos& recent) {
  const LogSession::Availability availability = co_await station.session.ensureOpen(context);
  if (availability == LogSession::Availability::OpenedNow) {
    BringBackupUpToDate(station.session, station.backup, station.dataLocation());
    DrawLogBox(station.screen, MainScreenColorsOf(station.settings), recent);
    DrawMultiplierBox(station);
    DrawScoreBox(station);
  }
  co_return availability != LogSession::Availability::Closed;
}

void BringBackupUpToDate(const LogSession& session, LogBackup& backup, const DataLocation& data) {
  // Requests a copy only for the lock's owner with an open log; otherwise it does nothing.
  if (session.owns() && session.log.isOpen()) backup.requestCopy(data.file("KVL.MDB"));
}

std::string LogReadProblem(const DataLocation& data, const Status& status) {
  std::string reason = status.message();
  const std::string fullName = data.file("KVL.MDB").string() + ": ";
  // The status may already begin with the file's full path; that is cut so the file is not named
  // twice, and the path as typed goes in front instead.
  if (reason.starts_with(fullName)) reason.erase(0, fullName.size());
  return data.dataPath + "KVL.MDB: " + (reason.empty() ? "cannot be read" : reason);
}

// Keeps the original status code, so callers can still tell failures apart by it.
Status LogReadFailure(const DataLocation& data, const Status& status) {
  return Status::Failure(status.code(), "Cannot read " + LogReadProblem(data, status));
}

// Status and location are taken by value, because the coroutine may outlive the caller's
// temporaries while it waits for a key. The path and directory inside the location are still
// references and must stay alive.
Task<> ShowLogReadFailure(Screen& screen, KeyInbox& keys, DataLocation data, Status status) {
  ClearMessageLine(screen);
  co_await ShowMessage(screen, keys, LogReadFailure(data, status).message(), MessageKind::Problem);
}

LogStore& LogAccess::store() { return station_.session.log; }

// The context mostly holds references, so it must not outlive the station or this object's entry
// state.
LogSessionContext LogAccess::sessionContext() const {
  return {station_.screen, station_.keyboard, station_.keys,      station_.dataLocation(), station_.multipliers,
          entry_,          station_.panel,    station_.fatalError};
}

Task<bool> LogAccess::ensureOpen() {
  // Kept as a local because EnsureLogOpen takes it by reference; it lives in this coroutine's
  // frame until the awaited step is done.
  const LogSessionContext context = sessionContext();
  co_return co_await EnsureLogOpen(station_, context, recent_);
}

bool LogAccess::owns() const { return station_.session.owns(); }

Task<bool> LogAccess::stillHeldElsewhere() {
  const LogSessionContext context = sessionContext();
  co_return co_await station_.session.stillHeldElsewhere(context);
}

void LogAccess::bringBackupUpToDate() {
  BringBackupUpToDate(station_.session, station_.backup, station_.dataLocation());
}

Task<> LogAccess::showReadFailure(Status status) {
  co_await ShowLogReadFailure(station_.screen, station_.keys, station_.dataLocation(), std::move(status));
}

}  // namespace kvl
