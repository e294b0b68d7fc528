// The working values of the QSO entry line, kept from one QSO to the next.
#pragma once

#include <cstdint>
#include <string>

#include "rules/dupe_rule.h"

namespace kvl {

struct QsoEntryState {
  std::string mode;  // "CW" or "PH"
  std::string band;  // a BandTable name
  std::string previousMode, previousBand;
  std::int16_t lastSeq = 0;
  std::int16_t nextSeq = 0;
  std::string nextSeqText;
  std::string call;
  std::string time;
  std::string number;
  std::string location;
  std::string defaultCall, defaultNumber, defaultLocation;
  bool completing = false;
  bool dupe = false;
  bool dupeShown = false;
  DupeResult dupeResult;
  bool cwActive = false;
  int multiplierNumber = 0;
  std::string newMultMark = " ";
  std::int16_t qsoCount = 0;
};

}  // namespace kvl
