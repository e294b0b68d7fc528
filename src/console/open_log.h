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

// For every screen that reads or writes the log: true when the log and KVL.DAT are open;
// otherwise says on row 24 why they are not (ShowMessage kind 2) and returns false.
bool EnsureLogOpen(Program& p);

// "<data path>KVL.MDB: <reason>" for a read of the log that failed (LogStore::readStatus or a
// count), e.g. "KVL.MDB: damaged, see sqlite3 .recover".
std::string LogReadProblem(const Program& p, const Status& status);
// "Cannot read " and that problem, the failure a walk over the log returns.
Status LogReadFailure(const Program& p, const Status& status);
// For every walk over the log: that failure on row 24 (ShowMessage kind 2).
void ShowLogReadFailure(Program& p, const Status& status);

// "<data path><name>: <reason>", the way the operator knows the file; the reason is
// "no such directory" when the data path names none, else the status message.
std::string DataFileProblem(const Program& p, std::string_view name, const Status& status);

}  // namespace kvl
