// The log session's steps and texts as the screens reach them through the program, and the
// texts of a read of the log that failed.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "station/program.h"

namespace kvl {

// For every screen that reads or writes the log: true when the log and KVL.DAT are open,
// after running the open step again if they were not, and then drawing the main screen's
// boxes over its counts; otherwise says on row 24 why they are not (a MessageKind::Problem)
// and returns false.
Task<bool> EnsureLogOpen(Program& p);

// Asks the backup to bring its copy up to date with the log, when this KVL holds the log:
// after every change of it, and at its open, where a run ended between a commit and its copy
// (a kill, a power cut) left the copy behind.
void BringBackupUpToDate(Program& p);

// The session's claim, owns and stillHeldElsewhere (src/station/log_session.h) on the program's data path.
Status ClaimLog(Program& p);
bool OwnsLog(const Program& p);
Task<bool> LogHeldElsewhere(Program& p);

// The session's texts (src/station/log_session.h) on the program's data path.
std::string LogInUseText(const Program& p);
Task<> ShowLogProblem(Program& p, std::string message);
std::string DataFileProblem(const Program& p, std::string_view name, const Status& status);
std::string DataFileMessage(const Program& p, std::string_view action, std::string_view name, const Status& status);

// "<data path>KVL.MDB: <reason>" for a read of the log that failed (LogStore::readStatus or a
// count), e.g. "KVL.MDB: damaged, see sqlite3 .recover".
std::string LogReadProblem(const Program& p, const Status& status);
// "Cannot read " and that problem, the failure a walk over the log returns.
Status LogReadFailure(const Program& p, const Status& status);
// For every walk over the log: that failure on row 24 (a MessageKind::Problem).
Task<> ShowLogReadFailure(Program& p, Status status);

}  // namespace kvl
