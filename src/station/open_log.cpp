// The log session's steps and texts for the screens, which know the program rather than the
// session, and the texts of a read of the log that failed.
#include "station/open_log.h"

#include <string>

#include "station/log_session.h"
#include "station/main_screen.h"
#include "ui/message_line.h"

namespace kvl {

bool EnsureLogOpen(Program& p) {
  const LogSession::Availability availability = p.session.ensureOpen(p.logSessionContext());
  if (availability == LogSession::Availability::OpenedNow) {
    BringBackupUpToDate(p);
    DrawLogBox(p);
    DrawMultiplierBox(p);
    DrawScoreBox(p);
  }
  return availability != LogSession::Availability::Closed;
}

void BringBackupUpToDate(Program& p) {
  if (OwnsLog(p) && p.log.isOpen()) p.backup.requestCopy(p.dataFile("KVL.MDB"));
}

Status ClaimLog(Program& p) { return p.session.claim(p.dataLocation()); }

bool OwnsLog(const Program& p) { return p.session.owns(); }

bool LogHeldElsewhere(Program& p) { return p.session.stillHeldElsewhere(p.logSessionContext()); }

std::string LogInUseText(const Program& p) { return LogInUseText(p.dataLocation()); }

void ShowLogProblem(Program& p, const std::string& message) { ShowLogProblem(p.screen, p.keyboard, message); }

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

void ShowLogReadFailure(Program& p, const Status& status) {
  ClearMessageLine(p.screen);
  ShowMessage(p.screen, p.keyboard, LogReadFailure(p, status).message(), MessageKind::Problem);
}

}  // namespace kvl
