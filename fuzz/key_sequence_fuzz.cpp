// Any bytes from a terminal must read without a crash, leave nothing waiting once the lone-Esc
// delay is over, and read the same however the reads happened to split them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_sequence_parser.h"

namespace {

bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

std::vector<kvl::TerminalInput> ReadInOnePiece(std::string_view bytes) {
  kvl::KeySequenceParser parser;
  std::vector<kvl::TerminalInput> inputs = parser.feed(bytes);
  for (const kvl::TerminalInput& input : parser.expire()) inputs.push_back(input);
  if (parser.waiting()) __builtin_trap();
  return inputs;
}

std::vector<kvl::TerminalInput> ReadByteByByte(std::string_view bytes) {
  kvl::KeySequenceParser parser;
  std::vector<kvl::TerminalInput> inputs;
  for (char byte : bytes) {
    for (const kvl::TerminalInput& input : parser.feed(std::string_view(&byte, 1))) inputs.push_back(input);
  }
  for (const kvl::TerminalInput& input : parser.expire()) inputs.push_back(input);
  return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<kvl::TerminalInput> whole = ReadInOnePiece(bytes);
  if (whole != ReadByteByByte(bytes)) __builtin_trap();
  for (const kvl::TerminalInput& input : whole) {
    if (const char32_t* c = std::get_if<char32_t>(&input); c != nullptr && !IsCharacter(*c)) __builtin_trap();
    (void)kvl::KeyFromTerminal(input);
  }
  return 0;
}
