// The radio's lines of the status panel: what it is tuned to and what the log takes from it.
#include <cstdio>
#include <string>

#include "rules/radio_bands.h"
#include "rules/vocabulary.h"
#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int FigureColour = Colour::White;
constexpr int WarningColour = Colour::LightRed;

std::string KiloHertz(std::int64_t hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld kHz", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 10));
  return text;
}

PanelLine Frequency(const RigReading& reading) {
  if (!reading.frequencyHz) return {"Radio no frequency", WarningColour};
  return {"Radio " + KiloHertz(*reading.frequencyHz), FigureColour};
}

// What the entry line takes from the radio, or why it takes nothing.
PanelLine LogModeAndBand(const RigReading& reading) {
  const std::optional<std::string> mode = LogModeOfRadio(reading.mode);
  const int band = reading.frequencyHz ? BandOfFrequency(*reading.frequencyHz) : 0;
  if (!mode) return {reading.mode + ": no log mode", WarningColour};
  if (band == 0) return {*mode + ", no contest band", WarningColour};
  std::string bandName(BandTable[static_cast<std::size_t>(band - 1)]);
  bandName.erase(0, bandName.find_first_not_of(' '));
  return {reading.mode + " = " + *mode + " " + bandName, FigureColour};
}

}  // namespace

std::vector<PanelLine> RadioSection(const PanelState& state, int /*width*/) {
  if (!state.radio) return {};
  const RigReading& reading = *state.radio;
  if (reading.connected) return {Frequency(reading), LogModeAndBand(reading)};
  if (reading.problem.empty()) return {{"Radio connecting", LabelColour}};
  return {{"Radio not connected", WarningColour}, {reading.problem, LabelColour}};
}

}  // namespace kvl
