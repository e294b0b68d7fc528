// The dupe rule: one QSO per station per band and mode, stations compared by base call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/log_store.h"
#include "platform/status.h"
#include "rules/vocabulary.h"

namespace kvl {

// The call up to its first character of code 47 or less: the paper dupe sheet's marks.
std::string BaseCall(std::string_view call);

// The Seq a dupe message names: in a shared log a number names a QSO only together with the
// position that gave it ("1-0037"), unless this position logged it.
std::string SeqOfDupe(const LogStore& log, const QsoRecord& dupe);

struct DupeResult {
  bool dupe = false;
  // The duplicate QSO's columns, saved so the message survives a log search.
  std::string gmt, seq, number;
  // The Multiplier of the first record of the scan (trailing blanks removed).
  std::optional<std::string> defaultLocation;
  // Why the scan could not read the log to its end: then no dupe is known either way.
  Status read = Status::Ok();
};

// Scans Baseidx for the station (StationCall) and leaves Seqidx current; `buffer` holds the last
// record read (the duplicate when one was found).
DupeResult CheckDupe(LogStore& log, QsoRecord& buffer, std::string_view call, std::string_view mode,
                     std::string_view band, std::int32_t qsoCount);

// The row-24 text (without the beep) for the in-state or out-of-state station.
std::string DupeMessage(const MultiplierChoice& choice, const DupeResult& dupe, std::string_view enteredCall);

}  // namespace kvl
