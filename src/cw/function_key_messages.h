// The texts and key-bar labels of the CW message keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/cw_message_file.h"

namespace kvl {

struct MessageContext {
  std::string_view stationCall;
  std::string_view call;  // of the QSO being entered, empty until accepted
  int nextSeq = 0;
  std::string_view location;  // the station's own
};

// F1..F12 (function key number 1..12).
std::string MessageText(int functionKey, const MessageContext& context, const CwMessageTexts& texts);
std::array<std::string, 8> CwKeyBarLabels(const CwMessageTexts& texts);

}  // namespace kvl
