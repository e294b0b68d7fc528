// What F1..F12 send during a CW QSO, composed from the station, the QSO and CWKEYS.INI.
#include "cw/function_key_messages.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/text.h"

namespace kvl {
namespace {

constexpr std::size_t LabelWidth = 9;  // the key bar shows the first 8 of them

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

std::string MessageText(int functionKey, const MessageContext& context, const CwMessageTexts& texts) {
  switch (functionKey) {
    case 1:
      return Joined({"KVL DE ", context.stationCall});
    case 2:
      return Joined({context.call, " DE ", context.stationCall});
    case 3:
      return std::string(context.stationCall);
    case 4:
      return Joined({context.call, " NR ", SignedNumberText(context.nextSeq), "  ", context.location});
    default:
      break;
  }
  if (functionKey >= 5 && functionKey <= 12) return texts.forKey(functionKey);
  return {};
}

std::array<std::string, 8> CwKeyBarLabels(const CwMessageTexts& texts) {
  std::array<std::string, 8> labels = {"F1=CQ de", "F2=.de..", "F3=Call", "F4=Exchg"};
  for (int key = 5; key <= 8; ++key) {
    const auto slot = static_cast<std::size_t>(key - 1);
    labels[slot] = ("F" + std::to_string(key) + "=" + texts.label[slot - 4]).substr(0, LabelWidth);
  }
  return labels;
}

}  // namespace kvl
