// Small QSO records and walks of the log for the store tests.
#pragma once

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_codec.h"
#include "data/qso_text.h"
#include "data/text.h"

namespace kvl::test {

inline kvl::Qso Qso(int seq, const std::string& mode, const std::string& band, const std::string& call,
                    const std::string& multiplier = "SCLA") {
  kvl::Qso q;
  q.seq = seq;
  q.band = BandOfText(band);
  q.mode = ModeOfText(mode);
  q.time = 1600;
  q.call = call;
  q.number = 1;
  q.location = multiplier;
  return q;
}

// The Seq of every QSO from where the cursor stands to the end of its walk.
inline std::vector<std::string> SeqsToEnd(LogStore& log, LogStore::QsoCursor& walk) {
  std::vector<std::string> seqs;
  for (; !walk.atEnd(); log.next(walk)) seqs.push_back(SeqText(walk.qso().seq));
  return seqs;
}

// The Seq of every QSO of a walk in `order` from the first at or after `from`.
inline std::vector<std::string> SeqsOfWalk(LogStore& log, LogOrder order, const std::vector<std::string>& from = {}) {
  LogStore::QsoCursor walk = log.walk(order, from);
  return SeqsToEnd(log, walk);
}

}  // namespace kvl::test
