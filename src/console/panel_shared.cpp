// The panel's lines of the shared log: where the server is and how it answers, what waits to
// be sent, and when each other position was last heard of (UTC).
#include "console/panel_sections.h"

#include <cstdio>
#include <ctime>

namespace kvl {
namespace {

constexpr int LabelColour = 7;
constexpr int GoodColour = 10;
constexpr int BadColour = 12;

// There is no default case, so a ServerState added later would fall through to the empty line at
// the end. SharedLogSection still gives that empty line its place in the list.
PanelLine StateLine(const SharedLogFeed& feed) {
  switch (feed.state) {
    case ServerState::Connected: return {"Server connected", GoodColour};
    case ServerState::Connecting: return {"Server connecting", LabelColour};
    case ServerState::Unreachable: return {"Server unreachable", BadColour};
    case ServerState::Refused: return {"Server not used", BadColour};
  }
  return {};
}

std::string UtcTime(std::time_t when) {
  // gmtime gives a null pointer for a time it cannot convert. Otherwise it points at storage that
  // a later call may overwrite, so the fields are formatted at once.
  const std::tm* utc = std::gmtime(&when);
  if (utc == nullptr) return "--:--:--";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc->tm_hour, utc->tm_min, utc->tm_sec);
  return text;
}

}  // namespace

std::vector<PanelLine> SharedLogSection(const PanelState& state, int width) {
  const SharedLogFeed* feed = state.sharedLog;
  // Without a feed, or without settings, the section has no lines. Both tests must come before the
  // settings are dereferenced below.
  if (feed == nullptr || !feed->settings) return {};
  std::vector<PanelLine> lines{{"Shared log, pos " + std::to_string(feed->settings->position), LabelColour},
                               {feed->serverName.substr(0, static_cast<std::size_t>(width)), LabelColour},
                               StateLine(*feed),
                               {"Waiting to send " + std::to_string(feed->waiting), feed->waiting > 0 ? 14 : LabelColour}};
  if (feed->refusedRows > 0) lines.push_back({"Skipped from server " + std::to_string(feed->refusedRows), BadColour});
  for (std::size_t position = 0; position < feed->lastNews.size(); ++position) {
    // The index is the position's number and zero means nothing was heard, so {0, 0, 3661} gives
    // the single line "Pos 2 heard 01:01:01".
    if (feed->lastNews[position] == 0) continue;
    lines.push_back({"Pos " + std::to_string(position) + " heard " + UtcTime(feed->lastNews[position]), LabelColour});
  }
  return lines;
}

}  // namespace kvl
