// listen is "address:port" with a numeric address ("[::1]:8073" for IPv6) or "localhost";
// token is at least MinimumTokenLength characters a URL carries unchanged.
#include "data/web_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace kvl {
namespace {

constexpr std::size_t MinimumTokenLength = 12;

std::optional<int> Number(std::string_view text, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > highest)
    return std::nullopt;
  return value;
}

bool IsIpv4(std::string_view text) {
  int parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.size() > 3 || !Number(part, 255)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// The server checks the address again when it binds; this keeps a host name, which would be
// looked up, out of the setting.
bool LooksLikeIpv6(std::string_view text) {
  return text.find(':') != std::string_view::npos && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
         });
}

struct Listen {
  std::string host;
  int port = 0;
};

std::optional<Listen> ParseListen(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::optional<int> port = Number(text.substr(colon + 1), 65535);
  if (!port || *port == 0) return std::nullopt;
  if (host == "localhost") return Listen{"127.0.0.1", *port};
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (!LooksLikeIpv6(host)) return std::nullopt;
  } else if (!IsIpv4(host)) {
    return std::nullopt;
  }
  return Listen{std::string(host), *port};
}

bool IsTokenCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' || c == '~';
}

class WebSectionJudge {
 public:
  WebSection judge(const std::vector<IniEntry>& entries) {
    std::optional<IniEntry> listen;
    for (const IniEntry& entry : entries) {
      if (entry.key == "listen") {
        takeListen(entry);
        listen = entry;
      } else if (entry.key == "token") {
        takeToken(entry);
      }
    }
    if (sound_ && listen && !IsLoopbackAddress(settings_.host) && settings_.token.empty())
      complain(*listen, listen->value + " is open to others: give a token");
    if (sound_) result_.settings = settings_;
    return result_;
  }

 private:
  void takeListen(const IniEntry& entry) {
    const std::optional<Listen> listen = ParseListen(entry.value);
    if (!listen) {
      complain(entry, entry.value + " is not a numeric address:port");
      return;
    }
    settings_.host = listen->host;
    settings_.port = listen->port;
  }

  void takeToken(const IniEntry& entry) {
    if (!std::all_of(entry.value.begin(), entry.value.end(), IsTokenCharacter)) {
      complain(entry, "only letters, digits and - _ . ~ may be in a token");
    } else if (entry.value.size() < MinimumTokenLength) {
      complain(entry, "a token needs at least " + std::to_string(MinimumTokenLength) + " characters");
    } else {
      settings_.token = entry.value;
    }
  }

  void complain(const IniEntry& entry, std::string reason) {
    sound_ = false;
    result_.problems.push_back({entry, std::move(reason)});
  }

  bool sound_ = true;
  WebSettings settings_;
  WebSection result_;
};

}  // namespace

WebSection JudgeWebSection(const std::vector<IniEntry>& entries) { return WebSectionJudge().judge(entries); }

bool IsLoopbackAddress(const std::string& host) { return host == "::1" || host.rfind("127.", 0) == 0; }

}  // namespace kvl
