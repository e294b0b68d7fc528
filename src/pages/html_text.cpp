// Character references for the characters markup would read as its own.
#include "pages/html_text.h"

namespace kvl {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // A control character has no place in a call; a reference keeps it from ending a
        // line of the event stream or hiding in an attribute.
        if (byte < 0x20 || byte == 0x7f)
          out += "&#" + std::to_string(byte) + ';';
        else
          out += c;
    }
  }
  return out;
}

}  // namespace kvl
