// Small QSO records and walks of the log for the store tests.
#pragma once

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_record.h"
#include "data/text.h"

namespace kvl::test {

inline QsoRecord Qso(int seq, const std::string& mode, const std::string& band, const std::string& call,
                     const std::string& multiplier = "SCLA") {
  QsoRecord r;
  r.setSeq(FourDigits(seq));
  r.setBand(band);
  r.setMode(mode);
  r.setGmt("1600");
  r.setCallsign(call);
  r.setNumber("0001");
  r.setMultiplier(multiplier);
  r.setNewMult(" ");
  return r;
}

// The Seq of every record from the current position to the end of the table.
inline std::vector<std::string> SeqsToEnd(LogStore& log) {
  std::vector<std::string> seqs;
  QsoRecord record;
  for (; !log.endOfTable(); log.moveNext()) {
    log.retrieve(record);
    seqs.push_back(record.Seq);
  }
  return seqs;
}

}  // namespace kvl::test
