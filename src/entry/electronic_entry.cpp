// The electronic entry: the log read once more in Seq order, then written as a Cabrillo log
// for the contest and as an ADIF file for general logbooks.
#include "entry/electronic_entry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entry/adif_export.h"
#include "entry/cabrillo_log.h"
#include "entry/entry_file.h"

namespace kvl {
namespace {

// The same QSOs the log listing lists: from Seq "0000" to the end, at most QsoCount of them,
// so the two never disagree on which QSOs the entry holds.
std::vector<QsoRecord> LoggedQsos(Program& p) {
  const std::size_t limit = static_cast<std::size_t>(std::max<int>(p.totals.QsoCount, 0));
  std::vector<QsoRecord> qsos;
  qsos.reserve(limit);
  p.log.setCurrentIndex(LogIndex::Seqidx);
  p.log.seek({"0000"});
  for (; qsos.size() < limit && !p.log.endOfTable(); p.log.moveNext()) {
    p.log.retrieve(p.record);
    qsos.push_back(p.record);
  }
  return qsos;
}

}  // namespace

Status WriteElectronicEntry(Program& p, EntryFiles& files) {
  const std::vector<QsoRecord> qsos = LoggedQsos(p);
  // The score box's figure, which the summary sheet prints as its final score.
  const long claimedScore = std::lround(p.totals.Score);
  if (Status written = WriteEntryFile(p, files, "CBR", CabrilloLog(p.settings, qsos, claimedScore)); !written) {
    return written;
  }
  return WriteEntryFile(p, files, "ADI", AdifLog(p.settings, qsos));
}

}  // namespace kvl
