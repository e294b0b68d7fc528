// The [shared-log] section of KVL.INI: the server that holds the station's log and this
// computer's position number, each value judged on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvl {

struct SharedLogSettings {
  std::string url;   // a libpq connection string or URI; may hold a password, so it is never shown
  int position = 0;  // 0 to 9, the Cabrillo transmitter number
};

// The position number, or nothing when the text is not one digit.
std::optional<int> ParsePosition(std::string_view text);

// Why a url cannot name a server, or nothing when it may; libpq judges the rest when it connects.
std::optional<std::string> UrlProblem(std::string_view url);

}  // namespace kvl
