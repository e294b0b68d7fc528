// The log session's steps and texts for the screens, which know the program rather than the
// session, and the texts of a read of the log that failed.
#include "station/open_log.h"

#include <string>
#include <utility>

#include "station/log_session.h"
#include "station/main_screen.h"
#include "ui/message_line.h"

namespace kvl {

Task<bool> EnsureLogOpen(Program& p) {
  const LogSession::Availability availability = co_await p.session.ensureOpen(p.logSessionContext());
  if (availability == LogSession::Availability::OpenedNow) {
    BringBackupUpToDate(p);
    DrawLogBox(p);
    DrawMultiplierBox(p);
    DrawScoreBox(p);
  }
  co_return availability != LogSession::Availability::Closed;
}

void BringBackupUpToDate(Program& p) {
  if (OwnsLog(p) && p.log.isOpen()) p.backup.requestCopy(p.dataFile("KVL.MDB"));
}

Status ClaimLog(Program& p) { return p.session.claim(p.dataLocation()); }

bool OwnsLog(const Program& p) { return p.session.owns(); }

Task<bool> LogHeldElsewhere(Program& p) { co_return co_await p.session.stillHeldElsewhere(p.logSessionContext()); }

std::string LogInUseText(const Program& p) { return LogInUseText(p.dataLocation()); }

Task<> ShowLogProblem(Program& p, std::string message) {
  co_await ShowLogProblem(p.screen, p.keys, std::move(message));
}

std::string DataFileProblem(const Program& p, std::string_view name, const Status& status) {
  return DataFileProblem(p.dataLocation(), name, status);
}

std::string DataFileMessage(const Program& p, std::string_view action, std::string_view name, const Status& status) {
  return DataFileMessage(p.dataLocation(), action, name, status);
}

std::string LogReadProblem(const Program& p, const Status& status) {
  std::string reason = status.message();
  const std::string fullName = p.dataFile("KVL.MDB").string() + ": ";
  if (reason.starts_with(fullName)) reason.erase(0, fullName.size());
  return p.settings.dataPath + "KVL.MDB: " + (reason.empty() ? "cannot be read" : reason);
}

Status LogReadFailure(const Program& p, const Status& status) {
  return Status::Failure(status.code(), "Cannot read " + LogReadProblem(p, status));
}

Task<> ShowLogReadFailure(Program& p, Status status) {
  ClearMessageLine(p.screen);
  co_await ShowMessage(p.screen, p.keys, LogReadFailure(p, status).message(), MessageKind::Problem);
}

}  // namespace kvl
