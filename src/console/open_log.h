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

// "<data path><name>: <reason>", the way the operator knows the file; the reason is
// "no such directory" when the data path names none, else the status message.
std::string DataFileProblem(const Program& p, std::string_view name, const Status& status);

}  // namespace kvl
