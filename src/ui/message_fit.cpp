// Shortening at a word boundary, keeping the file name in the head.
#include "ui/message_fit.h"

namespace kvl {

std::string FitMessage(std::string_view head, std::string_view reason, std::size_t width) {
  if (head.size() >= width) return std::string(head.substr(0, width));
  const std::size_t room = width - head.size();
  if (reason.size() <= room) return std::string(head) + std::string(reason);
  // A cut is at a word when the first character left out is a blank.
  std::size_t cut = reason.find_last_of(' ', room);
  while (cut != std::string_view::npos && cut > 0 && reason[cut - 1] == ' ') --cut;
  if (cut == std::string_view::npos) cut = 0;
  std::string fitted = std::string(head) + std::string(reason.substr(0, cut));
  while (!fitted.empty() && (fitted.back() == ' ' || fitted.back() == ':' || fitted.back() == ',')) fitted.pop_back();
  return fitted;
}

}  // namespace kvl
