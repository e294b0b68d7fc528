// The calls stand in columns as wide as the call field, the log's first in their own colour,
// so that a station already worked stands out from one the check files only know of.
#include <algorithm>

#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int LoggedColour = Colour::Yellow;
constexpr int CheckFileColour = Colour::White;
constexpr int WarningColour = Colour::LightRed;
constexpr std::size_t CallColumnWidth = 13;  // the call field's twelve and a blank

// The calls of one kind, as many to a line as the width holds.
void AddCallRows(std::vector<PanelLine>& lines, const std::vector<std::string>& calls, int width, int fg) {
  const std::size_t perLine =
      std::max<std::size_t>(1, (static_cast<std::size_t>(std::max(width, 0)) + 1) / CallColumnWidth);
  for (std::size_t first = 0; first < calls.size(); first += perLine) {
    std::string text;
    for (std::size_t i = first; i < std::min(calls.size(), first + perLine); ++i) {
      if (i > first) text.resize((i - first) * CallColumnWidth, ' ');
      text += calls[i];
    }
    lines.push_back({text, fg});
  }
}

}  // namespace

std::vector<PanelLine> PartialCallsSection(const PanelState& state, int width) {
  const PartialCallsShown& shown = state.partialCalls;
  if (shown.typed.empty()) return {};
  std::vector<PanelLine> lines;
  lines.push_back({(shown.calls.empty() ? "No call with " : "Calls with ") + shown.typed, LabelColour});
  std::vector<std::string> logged, known;
  for (const PartialCall& found : shown.calls) (found.list == LoggedCallsList ? logged : known).push_back(found.call);
  AddCallRows(lines, logged, width, LoggedColour);
  AddCallRows(lines, known, width, CheckFileColour);
  if (shown.logCallsUnread) lines.push_back({"Log calls not read", WarningColour});
  return lines;
}

}  // namespace kvl
