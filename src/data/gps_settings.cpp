// A server is what gpsd's own clients take: a host name or address and a port number.
#include "data/gps_settings.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "data/text.h"

namespace kvl {
namespace {

bool IsPortNumber(std::string_view text) {
  // The port stays text in the settings; the number is read only to check it. Trailing characters,
  // as in "2947x", leave end short and are refused, as are 0 and 65536.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value > 0 && value <= 65535;
}

// Host and port of "host", "host:port" or "[address]:port"; nothing for anything else.
std::optional<std::pair<std::string, std::string>> ServerOf(std::string_view text, std::string_view defaultPort) {
  std::string_view host = text, port = defaultPort;
  // Brackets keep an IPv6 address's own colons apart from the one before the port. "[::1]:2947"
  // has its close at 4, so the host is "::1" and the rest ":2947"; with nothing after the bracket
  // the default port stands.
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':')) return std::nullopt;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    // "localhost:3000" splits at 9. A colon with nothing after it gives an empty port, which is
    // refused below rather than replaced by the default.
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Both forms meet here, so "[]:2947" fails for its empty host and a stray bracket fails in
  // either.
  if (host.empty() || host.find_first_of(" \t[]") != std::string_view::npos || !IsPortNumber(port)) return std::nullopt;
  // Copied into strings because the views point into the caller's texts, and the default port is
  // the very settings.port the caller then assigns.
  return std::pair{std::string(host), std::string(port)};
}

// In any case, as every other value of KVL.INI.
std::optional<GpsFollow> FollowOf(std::string_view text) {
  const std::string word = ToUpper(text);
  if (word == "ASK") return GpsFollow::Ask;
  if (word == "AUTO") return GpsFollow::Auto;
  if (word == "OFF") return GpsFollow::Off;
  return std::nullopt;
}

}  // namespace

// Starts from the defaults and lets each sound entry replace its part, a later one over an
// earlier. With no entries the defaults come back as settings.
GpsReceiverSection JudgeGpsSection(const std::vector<IniEntry>& entries) {
  GpsReceiverSection section;
  GpsSettings settings;
  for (const IniEntry& entry : entries) {
    if (entry.key == "server") {
      const auto server = ServerOf(entry.value, settings.port);
      if (!server) {
        section.problems.push_back({entry, entry.value.empty() ? std::string("no server given")
                                                               : entry.value + " is not a host or host:port"});
        // Reading goes on after a bad value, so one pass reports the problems of the whole
        // section.
        continue;
      }
      settings.host = server->first;
      settings.port = server->second;
    } else if (entry.key == "follow") {
      const std::optional<GpsFollow> follow = FollowOf(entry.value);
      if (!follow) {
        section.problems.push_back({entry, entry.value + " is not ask, auto or off"});
        continue;
      }
      settings.follow = *follow;
    }
  }
  // All or nothing: one bad value withholds the sound ones too.
  if (section.problems.empty()) section.settings = settings;
  return section;
}

}  // namespace kvl
