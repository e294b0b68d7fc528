// What the message keys send during a CW QSO, composed from the station, the QSO and CWKEYS.INI.
#include "cw/function_key_messages.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/text.h"

namespace kvl {
namespace {

// Composes the text of a message key out of the operator's texts and the context the caller
// passes. MessageText prefers the operator's own wording; thanks and worked-before fall back to
// the constants here, F1 to F4 to BuiltInText. Filled replaces the %name% fields, in the two
// constants as well, while BuiltInText takes its values straight from the context. Nothing is kept
// between calls.
constexpr std::size_t LabelWidth = 9;  // the key bar shows the first 8 of them
constexpr std::string_view DefaultThanks = "TU %mycall%";
constexpr std::string_view DefaultWorkedBefore = "QSO B4";

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string FieldValue(MessageField field, const MessageContext& context) {
  switch (field) {
    case MessageField::MyCall:
      return std::string(context.stationCall);
    case MessageField::Call:
      return std::string(context.call);
    case MessageField::Number:
      return std::to_string(context.nextSeq);
    case MessageField::MyLocation:
      return std::string(context.location);
    case MessageField::ReceivedNumber:
      return std::string(context.receivedNumber);
    case MessageField::ReceivedLocation:
      return std::string(context.receivedLocation);
    case MessageField::Percent:
      break;
  }
  return "%";
}

// A field no reading let through stays as written.
std::string Filled(std::string_view text, const MessageContext& context) {
  std::string filled;
  for (;;) {
    const std::size_t open = text.find('%');
    // A lone % has no partner, so the loop ends and the rest is appended as written.
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    filled += text.substr(0, open);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const std::optional<MessageField> field = MessageFieldNamed(name);
    // An unknown name is copied with both its signs, so its closing % can't open the next field.
    filled += field ? FieldValue(*field, context) : std::string(text.substr(open, close - open + 1));
    // Inserted values land in filled and are never searched again, so a % inside one can't start a
    // field.
    text.remove_prefix(close + 1);
  }
  return filled + std::string(text);
}

std::string BuiltInText(int functionKey, const MessageContext& context) {
  switch (functionKey) {
    case 1:
      return Joined({"KVL DE ", context.stationCall});
    case 2:
      return Joined({context.call, " DE ", context.stationCall});
    case 3:
      return std::string(context.stationCall);
    default:
      return Joined({context.call, " NR ", SignedNumberText(context.nextSeq), "  ", context.location});
  }
}

std::string OrDefault(const std::string& own, std::string_view builtIn) {
  return own.empty() ? std::string(builtIn) : own;
}

}  // namespace

std::optional<MessageKey> MessageKeyOfFunctionKey(int functionKey) {
  // Without the upper bound 13 would turn into Tu, which follows F12 in the enum.
  if (functionKey < 1 || functionKey > 12) return std::nullopt;
  return static_cast<MessageKey>(functionKey - 1);
}

std::string MessageText(MessageKey key, const MessageContext& context, const CwMessageTexts& texts) {
  switch (key) {
    case MessageKey::Tu:
      return Filled(OrDefault(texts.thanks, DefaultThanks), context);
    case MessageKey::B4:
      return Filled(OrDefault(texts.workedBefore, DefaultWorkedBefore), context);
    default:
      break;
  }
  // Tu and B4 have returned by now, so the enum value plus one is the key number, F1 giving 1.
  const int functionKey = static_cast<int>(key) + 1;
  // F5 to F12 have no built-in text, so an empty one stays empty.
  if (functionKey >= 5) return Filled(texts.forKey(functionKey), context);
  const std::string& own = texts.firstKeys[static_cast<std::size_t>(functionKey - 1)];
  return own.empty() ? BuiltInText(functionKey, context) : Filled(own, context);
}

std::array<std::string, 8> CwKeyBarLabels(const CwMessageTexts& texts) {
  std::array<std::string, 8> labels = {"F1=CQ de", "F2=.de..", "F3=Call", "F4=Exchg"};
  for (int key = 5; key <= 8; ++key) {
    const auto slot = static_cast<std::size_t>(key - 1);
    // For key 5 the slot is 4 and the operator's label index 0; "F5=" leaves six characters of
    // that label before the cut.
    labels[slot] = ("F" + std::to_string(key) + "=" + texts.label[slot - 4]).substr(0, LabelWidth);
  }
  return labels;
}

}  // namespace kvl
