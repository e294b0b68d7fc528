// Opening or creating the log and KVL.DAT, and resetting, loading or rebuilding the totals.
#pragma once

#include <string>
#include <string_view>

#include "console/program.h"
#include "platform/status.h"

namespace kvl {

// Sets p.fatalError when KVL.MDB is not a database; other failures are shown with
// ShowMessage and leave the log closed.
void OpenLog(Program& p);

// For every screen that reads or writes the log: true when the log and KVL.DAT are open,
// after running the open step again if they were not; otherwise says on row 24 why they are
// not (a MessageKind::Problem) and returns false.
bool EnsureLogOpen(Program& p);

// Takes the lock that makes this KVL the owner of the log of the data path (KVL.LCK).
Status ClaimLog(Program& p);
// True while this KVL holds the log's lock: only the owner writes the log, its totals and
// KVL.SYS, and only the owner may key the CW port.
bool OwnsLog(const Program& p);
// True, after saying so on row 24, when another KVL still holds the log's lock.
bool LogHeldElsewhere(Program& p);
// "<data path>KVL.MDB is in use by another KVL (KVL.LCK is locked)", fitted to row 24.
std::string LogInUseText(const Program& p);

// The message on row 24 (a MessageKind::Problem) in the colours of the main menu.
void ShowLogProblem(Program& p, const std::string& message);

// "<data path>KVL.MDB: <reason>" for a read of the log that failed (LogStore::readStatus or a
// count), e.g. "KVL.MDB: damaged, see sqlite3 .recover".
std::string LogReadProblem(const Program& p, const Status& status);
// "Cannot read " and that problem, the failure a walk over the log returns.
Status LogReadFailure(const Program& p, const Status& status);
// For every walk over the log: that failure on row 24 (a MessageKind::Problem).
void ShowLogReadFailure(Program& p, const Status& status);

// "<data path><name>: <reason>", the way the operator knows the file; the reason is
// "no such directory" when the data path names none, else the status message.
std::string DataFileProblem(const Program& p, std::string_view name, const Status& status);
// "<action> <data path><name>: <reason>" fitted to row 24 at a word, the file name kept.
std::string DataFileMessage(const Program& p, std::string_view action, std::string_view name, const Status& status);

}  // namespace kvl
