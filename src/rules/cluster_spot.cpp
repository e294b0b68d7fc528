// Nodes differ in their spacing and some glue a long spotter's ":" to the frequency, so the line
// is taken word by word rather than by columns.
#include "rules/cluster_spot.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "data/text.h"
#include "rules/vocabulary.h"

namespace kvl {
namespace {

constexpr std::size_t LongestCall = 12;  // the call field's width
constexpr std::int64_t HighestKiloHertz = 300'000'000;

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    // A word that runs to the end of the line has no blank after it; min turns npos into
    // line.size(), which also ends the loop. The words are views into the line and hold only as
    // long as its text does.
    const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "14025.0" or "14025" to Hz; up to three decimals are whole Hz.
std::optional<std::int64_t> FrequencyHz(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Nine digits at most keep the sums below far inside 64 bits. A bare point at the end passes, so
  // "14025." reads as "14025" does.
  if (!AllDigits(whole) || whole.size() > 9 || part.size() > 3 || (!part.empty() && !AllDigits(part)))
    return std::nullopt;
  std::int64_t kiloHertz = 0;
  for (char c : whole) kiloHertz = kiloHertz * 10 + (c - '0');
  std::int64_t hz = kiloHertz * 1000;
  std::int64_t scale = 100;
  // Each decimal is worth a tenth of the one before: "14025.5" adds 5 * 100 to 14025000 and gives
  // 14025500 Hz.
  for (char c : part) {
    hz += (c - '0') * scale;
    scale /= 10;
  }
  if (hz <= 0 || kiloHertz > HighestKiloHertz) return std::nullopt;
  return hz;
}

bool IsCall(std::string_view text) {
  const bool charactersFit =
      std::all_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '/'; });
  const bool hasDigit = std::any_of(text.begin(), text.end(), IsDigit);
  const bool hasLetter = std::any_of(text.begin(), text.end(), IsLetter);
  // A "/" may stand anywhere here, even first or last; IsWholeCall adds the stricter rule for
  // calls that are sent out.
  return text.size() >= 3 && text.size() <= LongestCall && charactersFit && hasDigit && hasLetter;
}

// "1845Z": a time of day in UTC.
bool IsSpotTime(std::string_view text) {
  if (text.size() != 5 || (text[4] != 'Z' && text[4] != 'z') || !AllDigits(text.substr(0, 4))) return false;
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[2] - '0') * 10 + (text[3] - '0');
  return hour < 24 && minute < 60;
}

// A Maidenhead locator of four or six characters: "FN20", "CM87wj".
bool IsLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6) return false;
  return IsLetter(text[0]) && IsLetter(text[1]) && IsDigit(text[2]) && IsDigit(text[3]) &&
         (text.size() == 4 || (IsLetter(text[4]) && IsLetter(text[5])));
}

// The spotter's word may carry the frequency glued to its ":".
std::optional<std::string_view> SplitSpotter(std::vector<std::string_view>& words) {
  // The caller must have checked that there are at least three words.
  const std::string_view word = words[2];
  const std::size_t colon = word.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view spotter = word.substr(0, colon);
  if (colon + 1 < word.size()) {
    // Both branches leave the frequency at words[2] and the call at words[3]: a glued
    // "K6AAA:14025.0" is cut down to "14025.0", while a plain "K6AAA:" is removed and the later
    // words move down one place.
    words[2] = word.substr(colon + 1);
  } else {
    words.erase(words.begin() + 2);
  }
  return spotter;
}

}  // namespace

std::optional<ClusterSpot> ParseSpotLine(std::string_view line) {
  std::vector<std::string_view> words = Words(line);
  if (words.size() < 3 || !SameLetters(words[0], "DX") || !SameLetters(words[1], "de")) return std::nullopt;
  const std::optional<std::string_view> spotter = SplitSpotter(words);
  // DX de, the frequency, the call and the time at least.
  if (!spotter || words.size() < 5) return std::nullopt;
  std::size_t timeAt = words.size() - 1;
  // Steps back over one locator at most; any other word after the time makes the next check refuse
  // the line.
  if (!IsSpotTime(words[timeAt]) && IsLocator(words[timeAt])) --timeAt;
  // Places 2 and 3 belong to the frequency and the call, so the time can be no earlier than 4.
  // Five words ending in a locator bring timeAt to 3 and are refused.
  if (timeAt < 4 || !IsSpotTime(words[timeAt])) return std::nullopt;
  const std::optional<std::int64_t> hz = FrequencyHz(words[2]);
  if (!hz || !IsCall(words[3])) return std::nullopt;
  // The fields are copied into strings of their own, so the spot does not depend on the caller's
  // line. The time loses its "Z" here.
  ClusterSpot spot{std::string(*spotter), *hz, ToUpper(words[3]), "", std::string(words[timeAt].substr(0, 4))};
  for (std::size_t i = 4; i < timeAt; ++i) spot.comment += (spot.comment.empty() ? "" : " ") + std::string(words[i]);
  return spot;
}

std::vector<std::string> SpotCounties(std::string_view comment) {
  const MultiplierChoice counties{"", &CountyList};
  const auto isCounty = [&](std::string_view word) {
    // A word such as "SCLA/" splits into a code and an empty half; the empty half is turned down
    // before any look-up.
    return !word.empty() && MultiplierNumber(counties, ToUpper(word)) != 0;
  };
  for (const std::string_view word : Words(comment)) {
    const std::size_t slash = word.find('/');
    if (slash == std::string_view::npos) {
      if (isCounty(word)) return {ToUpper(word)};
      continue;
    }
    const std::string_view first = word.substr(0, slash), second = word.substr(slash + 1);
    // Both halves must be counties. If either is not, the pair is passed over whole and the search
    // goes on with the next word, so one good half does not count alone.
    if (isCounty(first) && isCounty(second)) return {ToUpper(first), ToUpper(second)};
  }
  return {};
}

std::string SpotFrequencyText(std::int64_t frequencyHz) {
  char text[32];
  // The tenths are cut off, not rounded: 14025190 Hz gives 14025 and 190 / 100 = 1, so "14025.1".
  std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(frequencyHz / 1000),
                static_cast<long long>(frequencyHz % 1000 / 100));
  return text;
}

bool IsWholeCall(std::string_view call) {
  return IsCall(call) && !call.starts_with('/') && !call.ends_with('/') && call.find("//") == std::string_view::npos;
}

std::string SpotCommand(std::int64_t frequencyHz, std::string_view call, std::string_view comment) {
  std::string command = "DX " + SpotFrequencyText(frequencyHz) + " " + std::string(call);
  if (!comment.empty()) command += " " + std::string(comment);
  return command;
}

}  // namespace kvl
