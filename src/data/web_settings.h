// The [web] section of KVL.INI: where the station page listens and the token it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

struct WebSettings {
  std::string host = "127.0.0.1";  // a numeric address: IPv4 dotted, or IPv6 without brackets
  int port = 8073;
  std::string token;  // empty: no token asked, which only a loopback address may do
};

struct WebValueProblem {
  IniEntry entry;
  std::string reason;
};

struct WebSection {
  std::optional<WebSettings> settings;  // nothing when a value is unsound
  std::vector<WebValueProblem> problems;
};

// Judges the entries of a [web] section that is there (an empty one listens on the default).
// An address other computers can reach needs a token: plain HTTP would show the log to anyone
// on the network.
WebSection JudgeWebSection(const std::vector<IniEntry>& entries);

// True for the addresses of this computer alone (127.0.0.0/8, ::1).
bool IsLoopbackAddress(const std::string& host);

}  // namespace kvl
