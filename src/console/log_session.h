// The log of one run: its lock, KVL.MDB, KVL.DAT, the totals counted from them, why the last
// open step left it closed, and whether the next main-screen redraw must run that step
// (src/console/open_log.h) before it draws.
#pragma once

#include <string>

#include "data/log_store.h"
#include "data/totals_file.h"
#include "platform/log_lock.h"
#include "rules/contest_totals.h"

namespace kvl {

class LogSession {
 public:
  // A screen that changed the log under the totals, or moved the data path, asks for the
  // open step instead of doing it: the main screen runs it when it is drawn next.
  void requestReopen() { reopenRequested_ = true; }
  // Asked for, or the log holds no QSO: an empty or closed log is tried again at every redraw,
  // as the operator may have put right what kept it closed.
  bool reopenDue() const { return reopenRequested_ || totals.QsoCount == 0; }
  // The open step ran; what it left is the log's state until the next request.
  void reopened() { reopenRequested_ = false; }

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

 private:
  bool reopenRequested_ = false;
};

}  // namespace kvl
