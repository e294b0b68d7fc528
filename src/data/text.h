// The text conventions of stored values: fixed widths, upper case, leading numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

// Left-justified, padded with blanks and cut to `width`.
std::string FixedWidth(std::string_view text, std::size_t width);
// Right-justified in `width` (blanks on the left); longer text is kept whole.
std::string RightJustify(std::string_view text, std::size_t width);
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string ToUpper(std::string_view text);
// Leading zeros to four digits: 7 -> "0007".
std::string FourDigits(int value);
// The numeric value of a text: its leading number (blanks skipped, optional sign,
// decimals allowed), 0 when there is none.
double LeadingNumber(std::string_view text);
// A number as a 16-bit integer setting: rounded to the nearest integer, a half to the even
// neighbour, and kept inside the 16-bit range.
std::int16_t RoundToInt16(double value);
// A whole number printed on its own: a blank or "-" before the digits ("7" -> " 7").
std::string SignedNumberText(long value);
bool AllDigits(std::string_view text);  // true for a non-empty text of 0-9 only

}  // namespace kvl
