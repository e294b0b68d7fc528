// A contest log as a real one looks, for benchmarks and tests of full logs: calls of several
// kinds, each station worked on several bands and modes, some of them mobile.
#pragma once

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "platform/status.h"
#include "rules/vocabulary.h"

namespace kvl::test {

// `count` QSOs (at most 9999) numbered from 1, the same for the same seed: every band (most
// on 40 and 20), both modes, the time advancing from 1600 and wrapping at midnight, received
// numbers up to four digits, the location from `multipliers` (a mobile's from anywhere in
// it) and the new-multiplier mark on the first QSO with each multiplier.
std::vector<Qso> SampleQsos(int count, unsigned seed, const CodeList& multipliers = CountyList);

// Inserts SampleQsos one by one, as the entry line does; the first failure ends it.
Status FillSampleLog(LogStore& log, int count, unsigned seed, const CodeList& multipliers = CountyList);

// The QSO as the log's columns show it, its 35 characters in their order, and the position
// that logged it ("" in a log of one position): for comparing whole QSOs.
std::string RecordText(const Qso& qso);
std::string PositionText(const Qso& qso);
// The frequency the QSO was stored with in Hz, or "" when it has none.
std::string FreqText(const Qso& qso);

// The base calls in the sample, each once, in the order of their first QSO.
std::vector<std::string> SampleBaseCalls(const std::vector<Qso>& qsos);

}  // namespace kvl::test
