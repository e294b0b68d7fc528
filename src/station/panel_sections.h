// The sections of the status panel beside the screen, top to bottom: each turns the program's
// state into a few lines of at most `width` characters, so each can be drawn and tested alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/operating_settings.h"
#include "platform/clock.h"
#include "platform/hamlib_rig.h"
#include "platform/screen.h"
#include "station/panel_band_map.h"
#include "station/panel_gps.h"
#include "station/panel_mobile.h"
#include "station/panel_partial.h"
#include "station/qso_times.h"

namespace kvl {

struct SharedLogFeed;

// How the entry line works the messages: whom Enter sends them for, and the seconds to the
// next repeated CQ while one is due.
struct OperatingShown {
  EnterSends enterSends = EnterSends::Off;
  std::optional<int> cqInSeconds;
  bool operator==(const OperatingShown&) const = default;
};

// What the panel shows, gathered from the program for one drawing.
struct PanelState {
  // Every member but the times has a default, so a section's test names only what it reads.
  LocalTime now = {};
  int gmtOffset = 0;
  const QsoTimes& times;
  std::optional<std::string> cwGoingOut = std::nullopt;    // the text on the air, nothing while none is
  std::string stationLocation = {};                        // the setup's, which F4 changes for an in-state station
  std::optional<MobileNote> mobile = std::nullopt;         // the mobile being worked, when it matters
  std::optional<RigReading> radio = std::nullopt;          // nothing without a [rig] section
  std::optional<GpsNote> gps = std::nullopt;               // nothing without a [gps] section
  PartialCallsShown partialCalls = {};                     // the calls holding what the call field holds
  const SharedLogFeed* sharedLog = nullptr;                // the shared log's link, or none
  std::optional<BandMapShown> bandMap = std::nullopt;      // nothing without a [cluster] section
  std::optional<OperatingShown> operating = std::nullopt;  // nothing while the entry line shows none
};

struct PanelLine {
  std::string text;  // CP437
  int fg = Colour::LightGray;
  bool operator==(const PanelLine&) const = default;
};

using PanelSection = std::vector<PanelLine> (*)(const PanelState& state, int width);

// The time a QSO logged now is stamped with, to the second.
std::vector<PanelLine> ClockSection(const PanelState& state, int width);
// The QSOs of the last 60 minutes and the rate of the last ten.
std::vector<PanelLine> RateSection(const PanelState& state, int width);
// A bar of QSOs for each of the last 24 clock hours, the newest right.
std::vector<PanelLine> HourBarsSection(const PanelState& state, int width);
// What the keyer sends; no line while it sends nothing.
std::vector<PanelLine> CwSection(const PanelState& state, int width);
// The counties of the mobile being worked (panel_mobile.cpp); no line for any other station.
std::vector<PanelLine> MobileSection(const PanelState& state, int width);

// The county this station sends and the key that changes it; nothing for a station outside the
// host state, whose location only the setup changes.
std::vector<PanelLine> CountySection(const PanelState& state, int width);

// The radio's frequency and mode and what the log makes of them, or why it is not read.
std::vector<PanelLine> RadioSection(const PanelState& state, int width);

// Where the GPS receiver is: its county, the nearest line, the fix's age (panel_gps.cpp).
std::vector<PanelLine> GpsSection(const PanelState& state, int width);

// The calls that contain what is typed in the call field; no line while nothing is.
std::vector<PanelLine> PartialCallsSection(const PanelState& state, int width);

// The spots of the band the radio or the entry line is on, nearest the radio, each with its
// mark, and the keys that use them (panel_band_map.cpp); no line without a cluster.
std::vector<PanelLine> BandMapSection(const PanelState& state, int width);
// The same in at most `rows` rows, keeping the spots nearest the radio (one at the least).
std::vector<PanelLine> BandMapSectionIn(const PanelState& state, int width, int rows);

// The shared log's server, this position's changes waiting for it and the time of the last
// news from each other position; no line for a log of one position.
std::vector<PanelLine> SharedLogSection(const PanelState& state, int width);

// Run or search while Enter sends the messages, and the countdown to the next repeated CQ
// (panel_operating.cpp); no line while neither is on.
std::vector<PanelLine> EnterSendsSection(const PanelState& state, int width);

// Later sections take their place in this list.
inline constexpr auto PanelSections = std::to_array<PanelSection>(
    {ClockSection, CountySection, GpsSection, RateSection, HourBarsSection, RadioSection, BandMapSection,
     EnterSendsSection, CwSection, MobileSection, PartialCallsSection, SharedLogSection});

// The rows of the bar chart, top first, then the row of hour labels: one column per hour, as
// many of the newest hours as `width` holds. `currentHour` is the UTC hour of the last count.
std::vector<std::string> HourBars(const HourCounts& counts, int currentHour, int width);

}  // namespace kvl
