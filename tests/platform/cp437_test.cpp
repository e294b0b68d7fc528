// The PC character set's glyphs: the frames and markers the screens draw, and typed characters.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace kvl {
namespace {

struct GlyphCase {
  unsigned char code;
  char32_t glyph;
};

TEST(Cp437Test, DrawsTheFramesMarkersAndLettersThePcShowed) {
  const std::vector<GlyphCase> cases = {
      {0, U' '},
      {16, U'\u25BA'},
      {17, U'\u25C4'},
      {1, U'\u263A'},
      {7, U'\u2022'},
      {31, U'\u25BC'},
      {' ', U' '},
      {'A', U'A'},
      {'~', U'~'},
      {127, U'\u2302'},
      // single frame: vertical, corners, horizontal
      {179, U'\u2502'},
      {191, U'\u2510'},
      {192, U'\u2514'},
      {196, U'\u2500'},
      {217, U'\u2518'},
      {218, U'\u250C'},
      // double frame
      {186, U'\u2551'},
      {187, U'\u2557'},
      {188, U'\u255D'},
      {200, U'\u255A'},
      {201, U'\u2554'},
      {205, U'\u2550'},
      {128, U'\u00C7'},
      {129, U'\u00FC'},
      {176, U'\u2591'},
      {219, U'\u2588'},
      {225, U'\u00DF'},
      {254, U'\u25A0'},
      {255, U'\u00A0'},
  };
  for (const GlyphCase& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << "code " << int(c.code);
}

TEST(Cp437Test, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code <= 255; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(code));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0))
        << "code " << code << " would reach the terminal as a control";
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
  }
}

TEST(Cp437Test, TypedCharactersOfTheUpperHalfComeBackAsTheirCodes) {
  for (int code = 128; code <= 255; ++code) {
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<unsigned char>(code))), code) << "code " << code;
  }
  // The control codes' glyphs would act as keys (an arrow as Esc, a note as Enter).
  for (char32_t glyph : {U'\u2190', U'\u266A', U'\u25D8', U'\u2302', U'A', U'\u20AC'}) {
    EXPECT_EQ(Cp437FromUnicode(glyph), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(glyph);
  }
}

}  // namespace
}  // namespace kvl
