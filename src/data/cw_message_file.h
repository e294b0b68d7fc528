// CWKEYS.INI: the operator's stored Morse texts for F1..F12, the thanks (TU) and the worked-before
// text (B4), with the fields a text may name.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct CwMessageTexts {
  // Index 0 is F5 ... index 7 is F12.
  std::array<std::string, 8> text;
  std::array<std::string, 8> label;  // the text followed by six blanks
  // F1..F4 as the operator wrote them; an empty one keeps the key's built-in text.
  std::array<std::string, 4> firstKeys;
  std::string thanks;        // TU; empty keeps "TU %mycall%"
  std::string workedBefore;  // B4; empty keeps "QSO B4"
  const std::string& forKey(int functionKey) const { return text[static_cast<std::size_t>(functionKey - 5)]; }
};

// What a text may name between two percent signs, filled when the text is sent.
enum class MessageField { MyCall, Call, Number, MyLocation, ReceivedNumber, ReceivedLocation, Percent };

// The field `name` (the text between the percent signs, in any case; empty is "%%"), or none.
std::optional<MessageField> MessageFieldNamed(std::string_view name);
// The first field of the text that names nothing known (with its percent signs), or none; a
// lone percent sign that no second one closes opens no field and is sent as written.
std::optional<std::string> UnknownFieldIn(std::string_view text);

// Reads what it can; a missing or unreadable file leaves the texts read so far. A line whose
// text names an unknown field is passed over; its row-24 notice comes back, with the line number.
std::vector<std::string> ReadCwMessageFile(const std::filesystem::path& file, CwMessageTexts& texts);

}  // namespace kvl
