// The mobile's section: its counties wrapped to the panel's width, so a busy mobile's list
// stays readable on a narrow panel.
#include <string>
#include <vector>

#include "data/text.h"
#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int CountyColour = Colour::White;
constexpr int NewCountyColour = Colour::LightGreen;

// The codes with one blank between them, as many to a line as `width` holds.
std::vector<PanelLine> Wrapped(const std::string& label, const std::vector<std::string>& codes, int width, int fg) {
  std::vector<PanelLine> lines{{label, fg}};
  for (const std::string& code : codes) {
    std::string& line = lines.back().text;
    const bool fits = line.size() + 1 + code.size() <= static_cast<std::size_t>(width);
    if (!fits && line != label) lines.push_back({"", fg});
    lines.back().text += (lines.back().text.empty() ? "" : " ") + code;
  }
  return lines;
}

}  // namespace

std::vector<PanelLine> MobileSection(const PanelState& state, int width) {
  if (!state.mobile) return {};
  const MobileNote& note = *state.mobile;
  std::vector<PanelLine> lines{{note.call + " " + TrimLeft(note.band) + " " + note.mode, LabelColour}};
  const std::vector<PanelLine> worked = note.locations.empty()
                                            ? std::vector<PanelLine>{{"Not worked on this band and mode", CountyColour}}
                                            : Wrapped("Worked in", note.locations, width, CountyColour);
  lines.insert(lines.end(), worked.begin(), worked.end());
  if (!note.newCounties.empty()) {
    const std::vector<PanelLine> added = Wrapped("New county", note.newCounties, width, NewCountyColour);
    lines.insert(lines.end(), added.begin(), added.end());
  }
  if (!note.now.empty()) {
    const std::vector<PanelLine> now = Wrapped("Now in", note.now, width, NewCountyColour);
    lines.insert(lines.end(), now.begin(), now.end());
  }
  return lines;
}

}  // namespace kvl
