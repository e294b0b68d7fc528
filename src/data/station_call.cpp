// W6/N0CALL, N0CALL/M and VE3/N0CALL/P are all one station to the dupe check.
#include "data/station_call.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace kvl {
namespace {

// Every character of code 47 or less ends a part, "/" among them.
constexpr unsigned char LastSeparator = 47;

std::vector<std::string_view> Parts(std::string_view call) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= call.size()) {
    const std::size_t slash = std::min(call.find('/', start), call.size());
    std::string_view part = call.substr(start, slash - start);
    std::size_t end = 0;
    while (end < part.size() && static_cast<unsigned char>(part[end]) > LastSeparator) ++end;
    parts.push_back(part.substr(0, end));
    start = slash + 1;
  }
  return parts;
}

bool IsCallSign(std::string_view part) {
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  return std::ranges::any_of(part, digit) && std::ranges::any_of(part, letter);
}

// A prefix such as KH6 or VE3 ends in its digit, a call sign in the letters of its suffix.
bool EndsInLetter(std::string_view part) {
  return !part.empty() && std::isalpha(static_cast<unsigned char>(part.back())) != 0;
}

// Whether `part` names the station better than the call-sign part found before it.
bool BetterThan(std::string_view part, std::string_view best) {
  if (part.size() != best.size()) return part.size() > best.size();
  return EndsInLetter(part) && !EndsInLetter(best);
}

}  // namespace

std::string StationCall(std::string_view call) {
  const std::vector<std::string_view> parts = Parts(call);
  std::optional<std::string_view> best;
  for (std::string_view part : parts) {
    if (IsCallSign(part) && (!best || BetterThan(part, *best))) best = part;
  }
  return std::string(best.value_or(parts.front()));
}

}  // namespace kvl
