// Text helpers shared by the stored files and the screens.
#include "data/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace kvl {

std::string FixedWidth(std::string_view text, std::size_t width) {
  // The width counts bytes: "KVL" in 5 becomes "KVL" and two blanks, in 2 it becomes "KV".
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string RightJustify(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    // Only a-z change, whatever the locale; bytes above 127 pass through as they are.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string FourDigits(int value) {
  char buffer[16];
  // Four is a minimum that includes the sign: 12345 stays "12345" and -7 gives "-007".
  std::snprintf(buffer, sizeof buffer, "%04d", value);
  return buffer;
}

// Reads up to the first character that does not fit and ignores the rest: " -12.5x" gives -12.5,
// and "1e3" gives 1, since exponents are not read.
double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  bool any = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    any = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    // The weight of the next decimal, a tenth of the one before: ".25" adds 2 * 0.1, then 5 *
    // 0.01.
    double scale = 0.1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value += (text[i] - '0') * scale;
      scale /= 10;
      any = true;
      ++i;
    }
  }
  // A lone sign or point has no digits, and a very long run of digits overflows to infinity; both
  // count as no number.
  if (!any || !std::isfinite(value)) return 0;
  return sign * value;
}

std::int16_t RoundToInt16(double value) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double limited = std::clamp(value, double{INT16_MIN}, double{INT16_MAX});
  // floor goes down for negative values too, so the fraction lies from 0 up to but not including
  // 1.
  const double down = std::floor(limited);
  const double fraction = limited - down;
  double rounded = fraction > 0.5 ? down + 1 : down;
  // A half goes up only from an odd lower neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5, with -3
  // below it, becomes -2.
  if (fraction == 0.5 && std::fmod(down, 2.0) != 0) rounded = down + 1;
  return static_cast<std::int16_t>(rounded);
}

std::string SignedNumberText(long value) {
  // Through unsigned, so that the most negative long has a magnitude too.
  const unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

}  // namespace kvl
