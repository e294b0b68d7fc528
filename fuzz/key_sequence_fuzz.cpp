// Any bytes from a terminal must read without a crash as PC keys only, leave nothing waiting
// once the lone-Esc delay is over, and read the same however the reads happened to split them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_sequence_parser.h"

namespace {

// One character other than NUL, or a 0 and a scan code: nothing else can reach the screens.
bool IsPcKey(const kvl::Key& key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0';
}

std::vector<kvl::Key> ReadInOnePiece(std::string_view bytes) {
  kvl::KeySequenceParser parser;
  std::vector<kvl::Key> keys = parser.feed(bytes);
  for (const kvl::Key& key : parser.expire()) keys.push_back(key);
  if (parser.waiting()) __builtin_trap();
  return keys;
}

std::vector<kvl::Key> ReadByteByByte(std::string_view bytes) {
  kvl::KeySequenceParser parser;
  std::vector<kvl::Key> keys;
  for (char byte : bytes) {
    for (const kvl::Key& key : parser.feed(std::string_view(&byte, 1))) keys.push_back(key);
  }
  for (const kvl::Key& key : parser.expire()) keys.push_back(key);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<kvl::Key> whole = ReadInOnePiece(bytes);
  if (whole != ReadByteByByte(bytes)) __builtin_trap();
  for (const kvl::Key& key : whole) {
    if (!IsPcKey(key)) __builtin_trap();
  }
  return 0;
}
