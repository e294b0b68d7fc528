// CWKEYS.INI: the operator's stored Morse texts for F5..F12.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace kvl {

struct CwMessageTexts {
  // Index 0 is F5 ... index 7 is F12.
  std::array<std::string, 8> text;
  std::array<std::string, 8> label;  // the text followed by six blanks
  const std::string& forKey(int functionKey) const { return text[static_cast<std::size_t>(functionKey - 5)]; }
};

// Reads what it can; a missing or unreadable file leaves the texts read so far.
void ReadCwMessageFile(const std::filesystem::path& file, CwMessageTexts& texts);

}  // namespace kvl
