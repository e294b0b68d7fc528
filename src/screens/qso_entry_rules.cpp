// The refusal texts stand together so that a field's rule reads the same wherever it is broken.
#include "screens/qso_entry_rules.h"

#include "data/text.h"
#include "ui/message_fit.h"

namespace kvl {
namespace {

constexpr std::string_view BandRule = "160, 80, 40, 20, 15, 10, 6 or 2";
constexpr std::string_view TimeRule = "hours 00-23, minutes 00-59";

// "Time 2460: hours ...", or "Band: 160, ..." when nothing was typed.
std::string Named(std::string_view field, std::string_view typed, std::string_view rule) {
  const std::string value = typed.empty() ? "" : " " + ToUpper(typed);
  // The value is part of the head, so FitMessage receives the rule as a separate piece.
  return FitMessage(std::string(field) + value + ": ", rule, MessageLineWidth);
}

}  // namespace

// The entry line asks for one letter and Edit for the two-letter code, hence two texts for one
// field.
std::string EntryModeRefusal(std::string_view typed) { return Named("Mode", typed, "C for CW, P for phone"); }
std::string EditModeRefusal(std::string_view typed) { return Named("Mode", typed, "CW or PH"); }
std::string BandRefusal(std::string_view typed) { return Named("Band", typed, BandRule); }
std::string EntryTimeRefusal(std::string_view typed) { return Named("Time", typed, TimeRule); }
std::string EditTimeRefusal(std::string_view typed) {
  return Named("Time", typed, "four digits, " + std::string(TimeRule));
}
std::string NumberRefusal(std::string_view typed) { return Named("Number", typed, "digits only"); }
std::string ZeroNumberRefusal(std::string_view typed) { return Named("Number", typed, "digits, not zero"); }

std::string NumberFullRefusal(char refused) {
  // Needs no fitting, as the text always comes to 47 characters.
  return "Number: four digits at most, the " + std::string(1, refused) + " is not taken";
}

std::string LocationRefusal(const LocationHint& hint) {
  // Without a close code the reason stands alone, so no "closest:" is left with nothing after it.
  if (hint.closest.empty()) return FitMessage(hint.reason, "", MessageLineWidth);
  std::string codes;
  // A blank goes before each code but the first, so AAA and BBB give "AAA BBB".
  for (std::string_view code : hint.closest) codes += (codes.empty() ? "" : " ") + std::string(code);
  return FitMessage(hint.reason + "; closest: ", codes, MessageLineWidth);
}

std::string LogFullRefusal(std::string_view countyLine, int lastSeqLeft) {
  // With abc/def and 9999 the row reads "Log full: ABC/DEF is two QSOs, and only Seq 9999 is
  // left".
  const std::string head = "Log full: " + ToUpper(countyLine) + " is two QSOs, and only Seq ";
  return FitMessage(head + std::to_string(lastSeqLeft) + " is left", "", MessageLineWidth);
}

}  // namespace kvl
