// The dupe rule: one QSO per station per band and mode, stations compared by base call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/qso.h"
#include "platform/status.h"
#include "rules/vocabulary.h"

namespace kvl {

// The call up to its first character of code 47 or less: the paper dupe sheet's marks.
std::string BaseCall(std::string_view call);

// What the dupe rules read of the log: the station's QSOs as its Baseidx holds them, and the
// position this log logs as (nothing in a log of one position).
struct LoggedStation {
  std::vector<Qso> qsos;
  std::optional<int> ownPosition;
  // Why the log could not be read to the station's last QSO: the list may then be short.
  Status read = Status::Ok();
};

// The Seq a dupe message names: in a shared log a number names a QSO only together with the
// position that gave it ("1-0037"), unless this position logged it.
std::string SeqOfDupe(const LoggedStation& logged, const Qso& dupe);

struct DupeResult {
  bool dupe = false;
  // The duplicate QSO's time, Seq and number as the log shows them, saved so the message
  // survives a log search.
  std::string gmt, seq, number;
  // The location of the first QSO of the scan.
  std::optional<std::string> defaultLocation;
  // Why the scan could not read the log to its end: then no dupe is known either way.
  Status read = Status::Ok();
};

// Goes through the station's QSOs (those of StationCall of `call`) as far as the first on the
// band and mode, each as the log stores it (" 80", "CW").
DupeResult CheckDupe(const LoggedStation& logged, std::string_view call, std::string_view mode, std::string_view band);

// The row-24 text (without the beep) for the in-state or out-of-state station.
std::string DupeMessage(const MultiplierChoice& choice, const DupeResult& dupe, std::string_view enteredCall);

}  // namespace kvl
