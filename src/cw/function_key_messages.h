// The texts and key-bar labels of the message keys, with the fields of the operator's texts filled.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/cw_message_file.h"

namespace kvl {

// Every key that sends a message: the function keys, the thanks and the worked-before text.
enum class MessageKey { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Tu, B4 };

// F1..F12 of a function key number 1..12; none for any other number.
std::optional<MessageKey> MessageKeyOfFunctionKey(int functionKey);

// What the fields of a text are filled with when it is sent.
struct MessageContext {
  std::string_view stationCall;
  std::string_view call;  // of the QSO being entered, empty until accepted
  int nextSeq = 0;
  std::string_view location;  // the station's own
  std::string_view receivedNumber;
  std::string_view receivedLocation;
};

// The key's text: the operator's from CWKEYS.INI with its fields filled, or the built-in one.
std::string MessageText(MessageKey key, const MessageContext& context, const CwMessageTexts& texts);
std::array<std::string, 8> CwKeyBarLabels(const CwMessageTexts& texts);

}  // namespace kvl
