// The panel's sections as text; colours pick out the figures from their labels.
#include "station/panel_sections.h"

#include <algorithm>
#include <cstdio>

#include "station/qso_entry_store.h"
#include "station/qso_utc_date.h"

namespace kvl {
namespace {

// Builds the clock, rate, hour bars and CW sections as coloured text. The clock, the rates and the
// bars all start from the state's now and gmtOffset, so they agree on the current time. For the
// chart, HourBarsSection gets the counts per hour and HourBars scales them to their peak, fills
// the grid through BarLevel and BarCell, and puts the hour labels last.
constexpr int LabelColour = Colour::LightGray;
constexpr int FigureColour = Colour::White;
constexpr int BarColour = Colour::LightGreen;
constexpr int CwColour = Colour::Yellow;

constexpr int BarRows = 4;
constexpr unsigned char FullBlock = 219;
constexpr unsigned char LowerHalfBlock = 220;

// A label and its figure, the figure right-aligned so that figures line up.
PanelLine Figure(const std::string& label, const std::string& figure) {
  constexpr std::size_t LineWidth = 20;
  // "Last 60 min" with "42" gets 20 - 11 - 2 = 7 blanks. A pair that fills the width still gets
  // one blank, so its line runs past 20.
  const std::size_t gap = label.size() + figure.size() < LineWidth ? LineWidth - label.size() - figure.size() : 1;
  return PanelLine{label + std::string(gap, ' ') + figure, FigureColour};
}

// Half rows a bar of `count` fills, at least one for any QSO so that no hour with QSOs looks empty.
int BarLevel(int count, int peak) {
  if (count <= 0 || peak <= 0) return 0;
  // Adding peak - 1 makes the division round up: with a peak of 10, a count of 3 gives 33 / 10 = 3
  // half rows, and the peak itself gives 8, the full height.
  return std::max(1, (count * BarRows * 2 + peak - 1) / peak);
}

char BarCell(int level, int row) {
  // Row 0 is the top. At level 3 the bottom row is a full block, the row above it a lower half,
  // and the rest blank.
  const int below = (BarRows - 1 - row) * 2;  // half rows under this row
  if (level >= below + 2) return static_cast<char>(FullBlock);
  if (level == below + 1) return static_cast<char>(LowerHalfBlock);
  return ' ';
}

// The hours divisible by 6 under their bars, where the two digits fit.
std::string HourLabels(int firstHour, int columns) {
  std::string labels(static_cast<std::size_t>(columns), ' ');
  for (int col = 0; col + 1 < columns; ++col) {
    const int hour = (firstHour + col) % 24;
    if (hour % 6 != 0) continue;
    labels[static_cast<std::size_t>(col)] = static_cast<char>('0' + hour / 10);
    labels[static_cast<std::size_t>(col) + 1] = static_cast<char>('0' + hour % 10);
  }
  return labels;
}

}  // namespace

std::vector<PanelLine> ClockSection(const PanelState& state, int /*width*/) {
  const std::string stamp = TimeStamp(state.now, state.gmtOffset);
  char seconds[4];
  // The clamp holds the seconds to two digits, which the buffer has room for with the terminating
  // null.
  std::snprintf(seconds, sizeof seconds, "%02d", std::clamp(state.now.second, 0, 99));
  return {PanelLine{"GMT " + stamp.substr(0, 2) + ":" + stamp.substr(2, 2) + ":" + seconds, FigureColour}};
}

std::vector<PanelLine> RateSection(const PanelState& state, int /*width*/) {
  const QsoRate rate = RateAt(state.times, StampUtcMinute(state.now, state.gmtOffset));
  const std::string lastTen = rate.lastTen ? std::to_string(*rate.lastTen) + "/h" : "-";
  return {Figure("Last 60 min", std::to_string(rate.lastHour)), Figure("Last 10 QSOs", lastTen)};
}

std::vector<PanelLine> HourBarsSection(const PanelState& state, int width) {
  const long now = StampUtcMinute(state.now, state.gmtOffset);
  const HourCounts counts = QsosPerHour(state.times, now);
  const int peak = *std::max_element(counts.begin(), counts.end());
  std::vector<PanelLine> lines = {
      {peak > 0 ? "QSOs per hour, peak " + std::to_string(peak) : "QSOs per hour", LabelColour}};
  const std::vector<std::string> bars = HourBars(counts, static_cast<int>(now / 60 % 24), width);
  for (std::size_t row = 0; row < bars.size(); ++row) {
    // The last row HourBars returns is the hour labels, not bars.
    lines.push_back({bars[row], row + 1 < bars.size() ? BarColour : LabelColour});
  }
  return lines;
}

std::vector<PanelLine> CwSection(const PanelState& state, int /*width*/) {
  if (!state.cwGoingOut) return {};
  return {PanelLine{"CW " + *state.cwGoingOut, CwColour}};
}

std::vector<std::string> HourBars(const HourCounts& counts, int currentHour, int width) {
  const int hours = static_cast<int>(counts.size());
  const int columns = std::clamp(width, 0, hours);
  const int firstShown = hours - columns;
  // The peak is taken over all the counts, also those a narrow panel hides, so the scale matches
  // the peak in the title.
  const int peak = *std::max_element(counts.begin(), counts.end());
  std::vector<std::string> rows;
  for (int row = 0; row < BarRows; ++row) {
    std::string line;
    for (int col = 0; col < columns; ++col)
      line += BarCell(BarLevel(counts[static_cast<std::size_t>(firstShown + col)], peak), row);
    rows.push_back(line);
  }
  // With 24 counts, 10 columns and current hour 5, firstShown is 14 and the sum is -4. The
  // remainder stays negative in C++, so 24 is added: the labels start at 20 and the last column is
  // hour 5.
  const int firstHour = ((currentHour - hours + 1 + firstShown) % 24 + 24) % 24;
  rows.push_back(HourLabels(firstHour, columns));
  return rows;
}

}  // namespace kvl
