// The electronic entry: the log read once more in its order, then written in date and time
// order as a Cabrillo log for the contest and as an ADIF file for general logbooks.
#include "contest_files/electronic_entry.h"

#include <cmath>
#include <vector>

#include "contest_files/adif_export.h"
#include "contest_files/cabrillo_log.h"
#include "contest_files/entry_file.h"
#include "contest_files/entry_readiness.h"
#include "contest_files/logged_qsos.h"
#include "data/kvl_ini.h"
#include "data/setup_file.h"
#include "rules/contest_totals.h"

namespace kvl {
namespace {

Status ReadLoggedQsos(const EntryContext& entry, std::vector<Qso>& qsos) {
  qsos.reserve(LoggedQsoLimit(entry.totals));
  return ForEachLoggedQso(entry, [&qsos](Qso& qso) {
    qsos.push_back(qso);
    return Status::Ok();
  });
}

}  // namespace

Status WriteElectronicEntry(const EntryContext& entry, EntryFiles& files) {
  // The closing message tells the operator why there is none.
  if (!SignsElectronicEntry(entry.settings)) return Status::Ok();
  std::vector<Qso> qsos;
  // Part of a log is no entry: a log that cannot be read stops the run.
  if (Status read = ReadLoggedQsos(entry, qsos); !read) return read;
  // The score box's figure, which the summary sheet prints as its final score.
  const long claimedScore = std::lround(entry.totals.Score);
  if (Status written =
          WriteEntryFile(entry.data, files, "CBR",
                         CabrilloLog(entry.settings, qsos, claimedScore,
                                     CabrilloEntrant(entry.kvlIni.cabrillo, entry.kvlIni.gps.has_value())));
      !written) {
    return written;
  }
  return WriteEntryFile(entry.data, files, "ADI", AdifLog(entry.settings, qsos));
}

}  // namespace kvl
