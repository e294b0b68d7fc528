// The PC character set as Unicode, both ways: for drawing the grid and for typed characters.
#pragma once

#include <optional>

namespace kvl {

// Every code 0..255 has a printable glyph; 0 shows as a blank.
char32_t Cp437ToUnicode(unsigned char code);

// The code 128..255 that shows `glyph`, or nothing when it has none there. The control
// codes' glyphs (1..31, 127) are not given back: typing them would act as keys.
std::optional<unsigned char> Cp437FromUnicode(char32_t glyph);

}  // namespace kvl
