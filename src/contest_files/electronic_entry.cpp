// The electronic entry: the log as the run read it, written in date and time order as a Cabrillo log for the contest
// and as an ADIF file for general logbooks.
#include "contest_files/electronic_entry.h"

#include <cmath>
#include <vector>

#include "contest_files/adif_export.h"
#include "contest_files/cabrillo_log.h"
#include "contest_files/entry_file.h"
#include "contest_files/entry_readiness.h"
#include "data/kvl_ini.h"
#include "data/setup_file.h"
#include "rules/contest_totals.h"

namespace kvl {

Status WriteElectronicEntry(const EntryContext& entry, const std::vector<Qso>& qsos, EntryFiles& files) {
  // The closing message tells the operator why there is none.
  if (!SignsElectronicEntry(entry.settings)) return Status::Ok();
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
