// Lays the sections out down the side panel, one blank row between them, a blank column at its
// left edge to keep them off the screen's frame.
#include "station/status_panel.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/log_store.h"
#include "data/setup_file.h"
#include "platform/clock.h"
#include "platform/side_panel.h"
#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int Gutter = 1;

// The band map takes the rows the other sections leave, so that a full map pushes none of
// those below it off the panel.
std::vector<PanelLine> PanelRows(const PanelState& state, int width, int height) {
  std::vector<std::vector<PanelLine>> sections;
  int othersRows = 0;  // each with the blank row before it
  for (PanelSection section : PanelSections) {
    sections.push_back(section == BandMapSection ? std::vector<PanelLine>{} : section(state, width));
    if (!sections.back().empty()) othersRows += static_cast<int>(sections.back().size()) + 1;
  }
  const auto bandMap = std::find(PanelSections.begin(), PanelSections.end(), BandMapSection);
  sections[static_cast<std::size_t>(bandMap - PanelSections.begin())] =
      BandMapSectionIn(state, width, height - othersRows);
  std::vector<PanelLine> rows;
  for (const std::vector<PanelLine>& lines : sections) {
    if (lines.empty()) continue;
    if (!rows.empty()) rows.push_back({});
    rows.insert(rows.end(), lines.begin(), lines.end());
  }
  return rows;
}

}  // namespace

StatusPanel::StatusPanel(SidePanel& panel, EventLoop& loop, Clock& clock, const StationSettings& settings,
                         const CwKeyer& keyer)
    : panel_(panel), clock_(clock), settings_(settings), keyer_(keyer) {
  panel_.onResize([this] { draw(); });
  tick_ = loop.every(std::chrono::seconds(1), [this] {
    refreshBandMap();
    draw();
  });
  draw();
}

StatusPanel::~StatusPanel() {
  panel_.onResize(nullptr);
  panel_.clear();
}

void StatusPanel::noteQso(std::string_view date, std::string_view gmt) {
  times_.note(date, gmt);
  refreshBandMap();
  draw();
}

void StatusPanel::showRadio(const RigReading& reading) {
  radio_ = reading;
  refreshBandMap();
  draw();
}

void StatusPanel::loadTimes(LogStore& log) {
  // A log that cannot tell its times shows no rate; nothing else depends on them.
  times_.replace(log.latestTimes(static_cast<int>(QsoTimes::Kept)).value_or(std::vector<LogStore::StoredTime>{}));
  draw();
}

void StatusPanel::noteMobile(std::optional<MobileNote> note) {
  mobile_ = std::move(note);
  draw();
}

void StatusPanel::showPartialCalls(PartialCallsShown shown) {
  partialCalls_ = std::move(shown);
  draw();
}

void StatusPanel::showBandMap(BandMapSource source) {
  bandMap_ = std::move(source);
  bandMapShown_.reset();
  if (!bandMap_) return;
  refreshBandMap();
  draw();
}

// Its marks are look-ups in the log: none while the terminal has no room for the panel.
void StatusPanel::refreshBandMap() {
  if (bandMap_ && panel_.cols() > Gutter) bandMapShown_ = bandMap_();
}

void StatusPanel::showOperating(std::optional<OperatingShown> shown) {
  if (shown == operating_) return;
  operating_ = shown;
  draw();
}

void StatusPanel::draw() {
  if (panel_.cols() <= Gutter) return;
  const int width = panel_.cols() - Gutter;
  std::optional<GpsNote> gps;
  if (gpsNote_) gps = gpsNote_();
  const PanelState state{
      clock_.now(), settings_.gmtOffset, times_,     keyer_.textGoingOut(), settings_.location, mobile_, radio_,
      gps,          partialCalls_,       sharedLog_, bandMapShown_,         operating_};
  const std::vector<PanelLine> rows = PanelRows(state, width, panel_.rows());
  for (int row = 1; row <= panel_.rows(); ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    PanelLine line = index < rows.size() ? rows[index] : PanelLine{};
    line.text.resize(static_cast<std::size_t>(width), ' ');
    panel_.printAt(row, 1, std::string(Gutter, ' '), Colour::LightGray);
    panel_.printAt(row, 1 + Gutter, line.text, line.fg);
  }
}

}  // namespace kvl
