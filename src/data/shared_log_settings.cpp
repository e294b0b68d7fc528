// The shared log's values as the operator may write them.
#include "data/shared_log_settings.h"

namespace kvl {

std::optional<int> ParsePosition(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  return text[0] - '0';
}

std::optional<std::string> UrlProblem(std::string_view url) {
  if (url.empty()) return "no server given";
  return std::nullopt;
}

}  // namespace kvl
