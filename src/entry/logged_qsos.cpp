// One walk over Seqidx for every entry file that lists the QSOs.
#include "entry/logged_qsos.h"

#include <algorithm>

#include "console/log_walk.h"
#include "console/open_log.h"

namespace kvl {

std::size_t LoggedQsoLimit(const Program& p) { return static_cast<std::size_t>(std::max<int>(p.totals.QsoCount, 0)); }

Status ForEachLoggedQso(Program& p, const std::function<Status(QsoRecord&)>& visit) {
  const std::size_t limit = LoggedQsoLimit(p);
  SignalCheckedWalk walk(p.keyboard);
  p.log.setCurrentIndex(LogIndex::Seqidx);
  p.log.seek({"0000"});
  for (std::size_t visited = 0; visited < limit && !p.log.endOfTable(); ++visited, p.log.moveNext()) {
    walk.recordRead();
    p.log.retrieve(p.record);
    if (Status visitedOk = visit(p.record); !visitedOk) return visitedOk;
  }
  // A walk that stopped at a page it could not read would pass for a shorter log.
  if (Status read = p.log.readStatus(); !read) return LogReadFailure(p, read);
  return Status::Ok();
}

}  // namespace kvl
