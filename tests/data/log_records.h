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

// The Seq of every QSO from where the cursor stands to the end of its walk.
inline std::vector<std::string> SeqsToEnd(LogStore& log, LogStore::QsoCursor& walk) {
  std::vector<std::string> seqs;
  for (; !walk.atEnd(); log.next(walk)) seqs.push_back(walk.qso().Seq);
  return seqs;
}

// The Seq of every QSO of a walk in `order` from the first at or after `from`.
inline std::vector<std::string> SeqsOfWalk(LogStore& log, LogOrder order, const std::vector<std::string>& from = {}) {
  LogStore::QsoCursor walk = log.walk(order, from);
  return SeqsToEnd(log, walk);
}

}  // namespace kvl::test
