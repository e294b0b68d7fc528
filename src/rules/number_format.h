// The print patterns "####", "#####", "######" and "##,###,###".
#pragma once

#include <string>

namespace kvl {

// A rounded number right-aligned in `width` columns (4, 5 or 6); too wide: "%" and the number.
std::string FormatNumber(double value, int width);
// "##,###,###": rounded, thousands commas, right-aligned in 10; too wide: "%" and the number.
std::string FormatGrouped(double value);

}  // namespace kvl
