// The GPS lines of the status panel.
#include "station/panel_gps.h"

#include <string>

#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int FigureColour = Colour::White;
constexpr int WarningColour = Colour::LightRed;

std::string AgeText(long seconds) {
  if (seconds < 120) return std::to_string(seconds) + " s ago";
  return std::to_string(seconds / 60) + " min ago";
}

// The last position, kept through a lost fix, and how old it is; a head that is not the
// county's has it on a line of its own.
std::vector<PanelLine> Position(const GpsNote& note, int headColour, const std::string& head, bool headIsWhere) {
  std::vector<PanelLine> lines{{head, headColour}};
  if (!note.fixAgeSeconds) return lines;
  if (!headIsWhere && !note.where.empty()) lines.push_back({"Last in " + note.where, FigureColour});
  if (!note.line.empty()) lines.push_back({note.line, FigureColour});
  lines.push_back({"Fix " + AgeText(*note.fixAgeSeconds), LabelColour});
  return lines;
}

}  // namespace

std::vector<PanelLine> GpsSection(const PanelState& state, int /*width*/) {
  if (!state.gps) return {};
  const GpsNote& note = *state.gps;
  switch (note.state) {
    case GpsState::Connecting:
      return {{"GPS connecting", LabelColour}};
    case GpsState::NoGpsd:
      return {{"GPS: no gpsd", WarningColour}, {note.problem, LabelColour}};
    case GpsState::NoReceiver:
      return Position(note, WarningColour, "GPS: no receiver", false);
    case GpsState::NoFix:
      return Position(note, WarningColour, "GPS: no fix", false);
    case GpsState::Fix:
      return Position(note, FigureColour, "GPS " + note.where, true);
  }
  return {};
}

}  // namespace kvl
