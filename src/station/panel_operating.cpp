// The panel's lines on how the entry line works the messages.
#include "station/panel_sections.h"

namespace kvl {
namespace {

// Turns the entry line's operating state into at most two panel lines, run or search first and
// then the countdown to the next CQ. The two are decided separately, so a countdown can stand
// alone; with neither, the result is empty.
constexpr int LabelColour = Colour::LightGray;
constexpr int FigureColour = Colour::White;

}  // namespace

std::vector<PanelLine> EnterSendsSection(const PanelState& state, int /*width*/) {
  if (!state.operating) return {};
  std::vector<PanelLine> lines;
  switch (state.operating->enterSends) {
    case EnterSends::Run:
      lines.push_back({"Enter sends: run", FigureColour});
      break;
    case EnterSends::Search:
      lines.push_back({"Enter sends: search", FigureColour});
      break;
    case EnterSends::Off:
      break;
  }
  if (state.operating->cqInSeconds)
    lines.push_back({"CQ again in " + std::to_string(*state.operating->cqInSeconds) + " s", LabelColour});
  return lines;
}

}  // namespace kvl
