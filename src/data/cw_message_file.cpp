// CWKEYS.INI: lines of key, colon and text; only F5..F12 with a text are taken.
#include "data/cw_message_file.h"

#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kvl {
namespace {

constexpr std::array<std::string_view, 8> MessageKeys{"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::string_view LabelPadding = "      ";

// The slot of a recognised key, or -1.
int KeySlot(std::string_view key) {
  for (std::size_t slot = 0; slot < MessageKeys.size(); ++slot) {
    if (MessageKeys[slot] == key) return static_cast<int>(slot);
  }
  return -1;
}

void TakeLine(std::string_view line, CwMessageTexts& texts) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view key = line.substr(0, colon);
  const std::string_view text = line.substr(colon + 1);
  // An empty text never clears a message; every recognised key begins with "F".
  if (text.empty()) return;
  const int slot = KeySlot(key);
  if (slot < 0) return;
  texts.text[static_cast<std::size_t>(slot)] = std::string(text);
  texts.label[static_cast<std::size_t>(slot)] = std::string(text) + std::string(LabelPadding);
}

}  // namespace

void ReadCwMessageFile(const std::filesystem::path& file, CwMessageTexts& texts) {
  // Only a plain file: the open of a FIFO would wait for a writer, and a device may never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // Any failure to open or read ends the reading quietly; what was read so far stays.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TakeLine(line, texts);
  }
}

}  // namespace kvl
