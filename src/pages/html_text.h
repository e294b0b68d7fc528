// Text from the log or a server made safe to stand in an HTML page or an SVG drawing.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// Every character that HTML or XML gives a meaning (< > & " ') and every control character
// becomes a character reference, so a call such as "<SCRIPT>&" shows as typed and runs
// nothing, inside an element or inside a quoted attribute alike.
std::string EscapeHtml(std::string_view text);

}  // namespace kvl
