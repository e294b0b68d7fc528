// The print patterns of counts and scores: right-aligned in a fixed width, or "%" and the
// whole number when it does not fit.
#include "rules/number_format.h"

#include <cmath>
#include <cstdio>

#include "data/text.h"

namespace kvl {

namespace {

constexpr int GroupedWidth = 10;

// Halves go away from zero, the way the patterns have always rounded; adding 0.0 turns a
// rounded -0 into 0 so it never prints as "-0".
std::string RoundedDigits(double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value) + 0.0);
  return buffer;
}

// Commas between groups of three digits, counted from the right; the sign stays in front.
std::string WithThousandsCommas(const std::string& digits) {
  const std::size_t signLength = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  std::string out = digits.substr(0, signLength);
  const std::size_t count = digits.size() - signLength;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out += ',';
    out += digits[signLength + i];
  }
  return out;
}

std::string RightAligned(const std::string& number, int width) {
  if (static_cast<int>(number.size()) > width) return "%" + number;
  return RightJustify(number, static_cast<std::size_t>(width));
}

}  // namespace

std::string FormatNumber(double value, int width) {
  if (!std::isfinite(value)) return "%" + RoundedDigits(value);
  return RightAligned(RoundedDigits(value), width);
}

std::string FormatGrouped(double value) {
  if (!std::isfinite(value)) return "%" + RoundedDigits(value);
  return RightAligned(WithThousandsCommas(RoundedDigits(value)), GroupedWidth);
}

}  // namespace kvl
