// The log's texts of a QSO's values: fixed widths, leading zeros, blanks for what is absent.
#include "data/qso_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "data/text.h"

namespace kvl {
namespace {

// In the order of Band, Other first.
constexpr std::array<std::string_view, 9> BandTexts = {"   ", "160", " 80", " 40", " 20", " 15", " 10", "  6", "  2"};
constexpr std::array<std::string_view, 3> ModeTexts = {"  ", "CW", "PH"};

template <typename Value, std::size_t N>
Value ValueOfText(const std::array<std::string_view, N>& texts, std::string_view text) {
  const auto found = std::find(texts.begin() + 1, texts.end(), text);
  return found == texts.end() ? Value::Other : static_cast<Value>(found - texts.begin());
}

std::string FourDigitsOr(std::optional<int> value) { return value ? FourDigits(*value) : std::string(4, ' '); }

}  // namespace

std::string SeqText(int seq) { return FourDigits(seq); }

std::string_view BandText(Band band) { return BandTexts[static_cast<std::size_t>(band)]; }

std::string_view ModeText(Mode mode) { return ModeTexts[static_cast<std::size_t>(mode)]; }

std::string TimeText(std::optional<int> time) { return FourDigitsOr(time); }

std::string NumberText(std::optional<int> number) { return FourDigitsOr(number); }

std::string DateText(std::optional<CivilDate> date) {
  if (!date) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date->year, date->month, date->day);
  return text;
}

Band BandOfText(std::string_view text) { return ValueOfText<Band>(BandTexts, text); }

Mode ModeOfText(std::string_view text) { return ValueOfText<Mode>(ModeTexts, text); }

}  // namespace kvl
