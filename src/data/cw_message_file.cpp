// CWKEYS.INI: lines of key, colon and text; only the message keys with a text are taken.
#include "data/cw_message_file.h"

#include <array>
#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kvl {
namespace {

constexpr std::array<std::string_view, 8> LaterKeys{"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::array<std::string_view, 4> FirstKeys{"F1", "F2", "F3", "F4"};
constexpr std::string_view LabelPadding = "      ";

struct FieldName {
  std::string_view name;
  MessageField field;
};
constexpr std::array<FieldName, 7> FieldNames{{{"mycall", MessageField::MyCall},
                                               {"call", MessageField::Call},
                                               {"nr", MessageField::Number},
                                               {"myloc", MessageField::MyLocation},
                                               {"rnr", MessageField::ReceivedNumber},
                                               {"rloc", MessageField::ReceivedLocation},
                                               {"", MessageField::Percent}}};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The slot of a key among `keys`, or -1.
template <std::size_t N>
int KeySlot(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    if (keys[slot] == key) return static_cast<int>(slot);
  }
  return -1;
}

// Where the key's text is kept, or null for a key that is no message key.
std::string* TextOfKey(std::string_view key, CwMessageTexts& texts) {
  if (const int slot = KeySlot(LaterKeys, key); slot >= 0) return &texts.text[static_cast<std::size_t>(slot)];
  if (const int slot = KeySlot(FirstKeys, key); slot >= 0) return &texts.firstKeys[static_cast<std::size_t>(slot)];
  if (key == "TU") return &texts.thanks;
  if (key == "B4") return &texts.workedBefore;
  return nullptr;
}

void TakeLine(std::string_view line, int lineNumber, CwMessageTexts& texts, std::vector<std::string>& notices) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view key = line.substr(0, colon);
  const std::string_view text = line.substr(colon + 1);
  // An empty text never clears a message.
  if (text.empty()) return;
  std::string* kept = TextOfKey(key, texts);
  if (kept == nullptr) return;
  if (const std::optional<std::string> unknown = UnknownFieldIn(text)) {
    notices.push_back("CWKEYS.INI line " + std::to_string(lineNumber) + ": " + std::string(key) +
                      " names the unknown field " + *unknown);
    return;
  }
  *kept = std::string(text);
  if (const int slot = KeySlot(LaterKeys, key); slot >= 0)
    texts.label[static_cast<std::size_t>(slot)] = std::string(text) + std::string(LabelPadding);
}

}  // namespace

std::optional<MessageField> MessageFieldNamed(std::string_view name) {
  for (const FieldName& known : FieldNames) {
    if (SameLetters(known.name, name)) return known.field;
  }
  return std::nullopt;
}

std::optional<std::string> UnknownFieldIn(std::string_view text) {
  for (std::size_t open = text.find('%'); open != std::string_view::npos; open = text.find('%', open)) {
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    if (!MessageFieldNamed(text.substr(open + 1, close - open - 1)))
      return std::string(text.substr(open, close - open + 1));
    open = close + 1;
  }
  return std::nullopt;
}

std::vector<std::string> ReadCwMessageFile(const std::filesystem::path& file, CwMessageTexts& texts) {
  std::vector<std::string> notices;
  // Only a plain file: the open of a FIFO would wait for a writer, and a device may never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return notices;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  int lineNumber = 0;
  // Any failure to open or read ends the reading quietly; what was read so far stays.
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TakeLine(line, lineNumber, texts, notices);
  }
  return notices;
}

}  // namespace kvl
