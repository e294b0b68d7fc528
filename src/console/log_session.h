// The log of one run: KVL.MDB, KVL.DAT, the totals counted from them, and whether the next
// main-screen redraw must run the open step (src/console/open_log.h) before it draws.
#pragma once

#include "data/log_store.h"
#include "data/totals_file.h"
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

  LogStore log;
  TotalsFile totalsFile;
  ContestTotals totals;

 private:
  bool reopenRequested_ = false;
};

}  // namespace kvl
