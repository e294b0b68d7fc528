// What a log search looks for, which index it walks, and how each record read is judged.
#pragma once

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"

namespace kvl {

// Each parameter is upper case and empty when not given; a band is right-justified in three.
struct SearchParameters {
  std::string mode, band, call, multiplier;
  bool lookup = false;  // the entry line's PgUp: exactly this call
};

// The record field the chosen index orders by.
enum class ScanKey { Sequence, Mode, Band, Call, Multiplier };

struct SearchPlan {
  LogOrder order = LogOrder::Seq;
  std::vector<std::string> seekKeys;
  ScanKey scanKey = ScanKey::Sequence;
};

// The first rule that applies, from lookup mode down to the multiplier alone.
SearchPlan ChooseSearchPlan(const SearchParameters& parameters);

enum class Match { Show, Skip, End };

// A failed test on the scan key ends the listing: in index order no later record can match.
Match MatchRecord(const SearchParameters& parameters, ScanKey scanKey, const Qso& qso);

}  // namespace kvl
