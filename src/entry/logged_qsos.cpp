// One walk over Seqidx for every entry file that lists the QSOs.
#include "entry/logged_qsos.h"

#include <algorithm>

namespace kvl {

std::size_t LoggedQsoLimit(const Program& p) { return static_cast<std::size_t>(std::max<int>(p.totals.QsoCount, 0)); }

Status ForEachLoggedQso(Program& p, const std::function<Status(QsoRecord&)>& visit) {
  const std::size_t limit = LoggedQsoLimit(p);
  p.log.setCurrentIndex(LogIndex::Seqidx);
  p.log.seek({"0000"});
  for (std::size_t visited = 0; visited < limit && !p.log.endOfTable(); ++visited, p.log.moveNext()) {
    p.log.retrieve(p.record);
    if (Status visitedOk = visit(p.record); !visitedOk) return visitedOk;
  }
  return Status::Ok();
}

}  // namespace kvl
