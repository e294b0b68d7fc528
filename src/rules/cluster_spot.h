// A spot line from a DX cluster or the skimmer network, split on blanks: "DX de SPOTTER:", the
// frequency in kHz, the call, a comment, and last the time HHMMZ (optionally a locator after it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct ClusterSpot {
  std::string spotter;  // without its ":"
  std::int64_t frequencyHz = 0;
  std::string call;     // upper case
  std::string comment;  // its words with one blank between them; may be empty
  std::string time;     // HHMM, UTC
  bool operator==(const ClusterSpot&) const = default;
};

// The spot a line holds; nothing for any other line (an announcement, talk, WWV, a prompt) or
// a spot line whose frequency, call or time is not one.
std::optional<ClusterSpot> ParseSpotLine(std::string_view line);

// The counties a spot's comment places the station in: the first word that is a county code,
// or two codes joined by "/" for a mobile on the line between them; none when no word is one.
std::vector<std::string> SpotCounties(std::string_view comment);

// A call fit to spot to the public network: letters and digits (a digit and a letter at the
// least), with "/" only between two parts, as "K6AAA", "W6BBB/M" or "VE3/K6AAA"; never a partial
// call logged as typed ("K6?").
bool IsWholeCall(std::string_view call);

// The line that sends a spot to a cluster: "DX 14025.0 N6ABC SCLA" (no blank at its end when
// there is no comment).
std::string SpotCommand(std::int64_t frequencyHz, std::string_view call, std::string_view comment);

// The frequency as a cluster writes it, in kHz with one decimal: "14025.0".
std::string SpotFrequencyText(std::int64_t frequencyHz);

}  // namespace kvl
