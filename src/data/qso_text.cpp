// The log's texts of a QSO's values: fixed widths, leading zeros, blanks for what is absent.
#include "data/qso_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "data/text.h"

namespace kvl {
namespace {

// In the order of Band, Other first.
constexpr std::array<std::string_view, 9> BandTexts = {"   ", "160", " 80", " 40", " 20", " 15", " 10", "  6", "  2"};
// In the order of Mode, Other first: the enum's value is the index.
constexpr std::array<std::string_view, 3> ModeTexts = {"  ", "CW", "PH"};

// Finds the stored text exactly, blanks included, and turns its index into the enum's value: " 80"
// is at index 2, which is B80, while "80" without its blank gives Other. The search starts after
// the first entry because anything not found is Other anyway.
template <typename Value, std::size_t N>
Value ValueOfText(const std::array<std::string_view, N>& texts, std::string_view text) {
  const auto found = std::find(texts.begin() + 1, texts.end(), text);
  return found == texts.end() ? Value::Other : static_cast<Value>(found - texts.begin());
}

// An absent value becomes four blanks, which TimeOfText and NumberOfText both read back as absent.
std::string FourDigitsOr(std::optional<int> value) { return value ? FourDigits(*value) : std::string(4, ' '); }

// The digit test comes first because from_chars alone would take a leading minus sign; a number
// too large for int gives nothing.
std::optional<int> WholeDigits(std::string_view digits) {
  if (!AllDigits(digits)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

}  // namespace

std::string SeqText(int seq) { return FourDigits(seq); }

std::string_view BandText(Band band) { return BandTexts[static_cast<std::size_t>(band)]; }

std::string_view ModeText(Mode mode) { return ModeTexts[static_cast<std::size_t>(mode)]; }

std::string TimeText(std::optional<int> time) { return FourDigitsOr(time); }

std::string NumberText(std::optional<int> number) { return FourDigitsOr(number); }

// 5 March 2024 gives "20240305", the form DateOfText reads; an absent date gives an empty text.
std::string DateText(std::optional<CivilDate> date) {
  if (!date) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date->year, date->month, date->day);
  return text;
}

std::string CallText(std::string_view call) { return FixedWidth(call, CallTextWidth); }

std::string LocationText(std::string_view location) { return FixedWidth(location, LocationTextWidth); }

Band BandOfText(std::string_view text) { return ValueOfText<Band>(BandTexts, text); }

Mode ModeOfText(std::string_view text) { return ValueOfText<Mode>(ModeTexts, text); }

}  // namespace kvl

namespace kvl {

// Only the form is tested, not the clock: "2460" gives 2460, while "930" is refused for its
// length.
std::optional<int> TimeOfText(std::string_view text) { return text.size() == 4 ? WholeDigits(text) : std::nullopt; }

// Blanks are dropped at both ends only, so " 12 " gives 12 and "1 2" gives nothing.
std::optional<int> NumberOfText(std::string_view text) { return WholeDigits(TrimRight(TrimLeft(text))); }

std::optional<CivilDate> DateOfText(std::string_view text) {
  if (text.size() != 8 || !AllDigits(text)) return std::nullopt;
  // The readers can be dereferenced without a test: the text is known to be eight digits, and two
  // to four digits always fit an int.
  const CivilDate date{*WholeDigits(text.substr(0, 4)), *WholeDigits(text.substr(4, 2)),
                       *WholeDigits(text.substr(6, 2))};
  // The month is tested before DaysInMonth uses it as an index. "20230229" is refused here, as
  // February 2023 has 28 days; "20240229" passes.
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

}  // namespace kvl
