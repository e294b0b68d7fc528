// Bar charts with their colours as SVG attributes, so a page whose policy forbids inline
// styles shows them as the self-contained report does.
#include "pages/svg_charts.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "data/text.h"
#include "pages/contest_summary.h"
#include "pages/html_text.h"
#include "rules/civil_date.h"

namespace kvl {

namespace {

// Turns a contest summary into two self-contained SVG strings, QSOs per hour and QSOs per band and
// mode. Both charts find their highest count first, since the axis figure and each bar's height
// depend on it, then append bars and labels to one string and close the element last. They share
// one coordinate space of 640 by 220 with y growing downwards: bars stand on y 190 and rise at
// most 180 units, the margins holding figures and labels.
constexpr int ChartWidth = 640;
constexpr int ChartHeight = 220;
constexpr int PlotLeft = 40;
constexpr int PlotTop = 10;
constexpr int PlotBottom = 190;
constexpr int PlotRight = ChartWidth - 10;
constexpr std::string_view CwColour = "#1f6fb5";
constexpr std::string_view PhoneColour = "#d9822b";
constexpr std::string_view RateColour = "#2e8b57";
constexpr long QuietHoursDrawn = 48;

// The decimal mark follows the C locale, and SVG needs a dot there, so the numeric locale must
// stay one that writes it.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Leaves the element open: each chart adds its own closing tag on every return path.
std::string Open(std::string_view kind) {
  return "<svg class=\"chart " + std::string(kind) + "\" viewBox=\"0 0 " + std::to_string(ChartWidth) + ' ' +
         std::to_string(ChartHeight) + "\" role=\"img\">";
}

std::string Axes(int highest) {
  std::string out = "<line x1=\"" + std::to_string(PlotLeft) + "\" y1=\"" + std::to_string(PlotBottom) + "\" x2=\"" +
                    std::to_string(PlotRight) + "\" y2=\"" + std::to_string(PlotBottom) + "\" stroke=\"#444\"/>";
  out += "<text x=\"" + std::to_string(PlotLeft - 4) + "\" y=\"" + std::to_string(PlotTop + 10) +
         "\" text-anchor=\"end\" font-size=\"11\">" + std::to_string(highest) + "</text>";
  out += "<text x=\"" + std::to_string(PlotLeft - 4) + "\" y=\"" + std::to_string(PlotBottom) +
         "\" text-anchor=\"end\" font-size=\"11\">0</text>";
  return out;
}

// Height is the value's share of the 180 units: 30 of 120 gives 45, so the top edge is at y 145.
// `highest` must be at least `value`, or the bar leaves the plot; when it is 0 the bar is flat and
// no division happens.
std::string Bar(double x, double width, int value, int highest, std::string_view colour, std::string_view title) {
  const double height = highest == 0 ? 0 : (PlotBottom - PlotTop) * static_cast<double>(value) / highest;
  return "<rect class=\"bar\" x=\"" + Number(x) + "\" y=\"" + Number(PlotBottom - height) + "\" width=\"" +
         Number(width) + "\" height=\"" + Number(height) + "\" fill=\"" + std::string(colour) + "\"><title>" +
         EscapeHtml(title) + "</title></rect>";
}

std::string Label(double x, std::string_view text) {
  return "<text x=\"" + Number(x) + "\" y=\"" + std::to_string(PlotBottom + 16) +
         "\" text-anchor=\"middle\" font-size=\"11\">" + EscapeHtml(text) + "</text>";
}

std::string Empty() {
  return "<text x=\"" + std::to_string(ChartWidth / 2) + "\" y=\"" + std::to_string(ChartHeight / 2) +
         "\" text-anchor=\"middle\" font-size=\"14\">No QSOs yet</text>";
}

std::string TwoDigits(int value) { return value < 10 ? '0' + std::to_string(value) : std::to_string(value); }

// Gives "2024-03-09 0700Z: 12 QSOs", or the same from the hour on when the slot has no date.
std::string HourTitle(const HourSlot& slot) {
  std::string title;
  if (slot.date)
    title = std::to_string(slot.date->year) + '-' + TwoDigits(slot.date->month) + '-' + TwoDigits(slot.date->day) + ' ';
  return title + TwoDigits(slot.hour) + "00Z: " + std::to_string(slot.qsos) + " QSOs";
}

// Hours on one running count, so differences hold across midnight: 23 and the next day's 01 are 2
// apart. The slot must have a date.
long HourNumber(const HourSlot& slot) { return DaysFromCivil(*slot.date) * 24 + slot.hour; }

// The hours without a QSO between two dated hours with QSOs, as empty bars, so the chart's
// width is time and an off-time shows as a gap; a gap longer than QuietHoursDrawn (a wrong
// date, another weekend) is drawn as the hours beside it.
std::vector<HourSlot> WithQuietHours(const std::vector<HourSlot>& hours) {
  std::vector<HourSlot> drawn;
  for (const HourSlot& slot : hours) {
    if (!drawn.empty() && drawn.back().date && slot.date && slot.hour < 24 && drawn.back().hour < 24) {
      // Taken once before filling, because drawn.back() moves with each hour added. Neighbouring
      // hours give 1, and repeated or backward ones 0 or less, so nothing is filled in.
      const long gap = HourNumber(slot) - HourNumber(drawn.back());
      // From 23 to 02 the gap is 3, which adds 00 and 01; a gap of 48 adds 47 slots, one of 49
      // none.
      for (long quiet = 1; gap <= QuietHoursDrawn && quiet < gap; ++quiet) {
        const long number = HourNumber(drawn.back()) + 1;
        drawn.push_back({CivilFromDays(number / 24), static_cast<int>(number % 24), 0});
      }
    }
    drawn.push_back(slot);
  }
  return drawn;
}

}  // namespace

std::string RateChartSvg(const ContestSummary& summary) {
  const std::vector<HourSlot> hours = WithQuietHours(summary.hours);
  int highest = 0;
  for (const HourSlot& slot : hours) highest = std::max(highest, slot.qsos);
  std::string out = Open("rate") + Axes(highest);
  // Returns before the step is worked out, which divides by the number of hours.
  if (hours.empty()) return out + Empty() + "</svg>";
  const double step = static_cast<double>(PlotRight - PlotLeft) / static_cast<double>(hours.size());
  // Past a few dozen hours every label would overlap its neighbour; every nth is enough.
  const std::size_t labelEvery = std::max<std::size_t>(1, hours.size() / 24 + 1);
  for (std::size_t i = 0; i < hours.size(); ++i) {
    const HourSlot& slot = hours[i];
    const double x = PlotLeft + step * static_cast<double>(i);
    out += Bar(x + step * 0.1, step * 0.8, slot.qsos, highest, RateColour, HourTitle(slot));
    // With 48 hours labelEvery is 3, so 16 labels are drawn, starting with the first hour.
    if (i % labelEvery == 0) out += Label(x + step / 2, TwoDigits(slot.hour) + 'Z');
  }
  return out + "</svg>";
}

std::string BandModeChartSvg(const ContestSummary& summary) {
  const auto& counts = summary.totals.BandModeCount;
  int highest = 0;
  // Both modes share one scale, so a CW bar and a phone bar can be compared by height. Bands count
  // from 1; mode 1 is CW and 2 phone.
  for (int band = 1; band <= 8; ++band) highest = std::max({highest, counts[band][1], counts[band][2]});
  std::string out = Open("bands") + Axes(highest);
  const double step = static_cast<double>(PlotRight - PlotLeft) / 8.0;
  for (int band = 1; band <= 8; ++band) {
    const double x = PlotLeft + step * (band - 1);
    // BandTable counts from 0, hence the shift; leading blanks are cut to keep them out of label
    // and tooltip.
    const std::string name = TrimLeft(BandTable[static_cast<std::size_t>(band - 1)]) + 'm';
    out += Bar(x + step * 0.1, step * 0.4, counts[band][1], highest, CwColour,
               name + " CW: " + std::to_string(counts[band][1]) + " QSOs");
    out += Bar(x + step * 0.5, step * 0.4, counts[band][2], highest, PhoneColour,
               name + " Phone: " + std::to_string(counts[band][2]) + " QSOs");
    out += Label(x + step / 2, name);
  }
  // The legend comes last because SVG paints in document order, which keeps it above any tall bar
  // in that corner.
  out += "<rect x=\"" + std::to_string(PlotRight - 120) + "\" y=\"" + std::to_string(PlotTop) +
         "\" width=\"10\" height=\"10\" fill=\"" + std::string(CwColour) + "\"/><text x=\"" +
         std::to_string(PlotRight - 106) + "\" y=\"" + std::to_string(PlotTop + 9) +
         "\" font-size=\"11\">CW</text><rect x=\"" + std::to_string(PlotRight - 70) + "\" y=\"" +
         std::to_string(PlotTop) + "\" width=\"10\" height=\"10\" fill=\"" + std::string(PhoneColour) +
         "\"/><text x=\"" + std::to_string(PlotRight - 56) + "\" y=\"" + std::to_string(PlotTop + 9) +
         "\" font-size=\"11\">Phone</text>";
  return out + "</svg>";
}

}  // namespace kvl
