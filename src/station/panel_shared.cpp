// The panel's lines of the shared log: where the server is and how it answers, what waits to
// be sent, and each position's computer, heartbeat and last band and mode (before the first
// heartbeat, when each other position was last heard of, UTC).
#include "station/panel_sections.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "station/shared_log_feed.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int GoodColour = Colour::LightGreen;
constexpr int BadColour = Colour::LightRed;

PanelLine StateLine(const SharedLogFeed& feed) {
  switch (feed.state) {
    case ServerState::Connected:
      return {"Server connected", GoodColour};
    case ServerState::Connecting:
      return {"Server connecting", LabelColour};
    case ServerState::Unreachable:
      return {"Server unreachable", BadColour};
    case ServerState::Refused:
      return {"Server not used", BadColour};
  }
  return {};
}

std::string UtcTime(std::time_t when) {
  const std::tm* utc = std::gmtime(&when);
  if (utc == nullptr) return "--:--:--";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc->tm_hour, utc->tm_min, utc->tm_sec);
  return text;
}

// Why the server is not used, whole, over as many lines as it takes, broken between words.
void AddReasonLines(std::vector<PanelLine>& lines, const SharedLogFeed& feed, int width) {
  if (feed.state != ServerState::Unreachable && feed.state != ServerState::Refused) return;
  std::string line;
  for (std::size_t at = 0; at < feed.reason.size();) {
    std::size_t end = feed.reason.find(' ', at);
    if (end == std::string::npos) end = feed.reason.size();
    std::string word = feed.reason.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.push_back({line, BadColour});
      line.clear();
    }
    while (word.size() > static_cast<std::size_t>(width)) {  // a word wider than the panel
      lines.push_back({word.substr(0, static_cast<std::size_t>(width)), BadColour});
      word.erase(0, static_cast<std::size_t>(width));
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back({line, BadColour});
}

constexpr std::int64_t LostSeconds = 30;

// "2 shack-pc 12s 20 CW": the position, its computer, how long ago its heartbeat was, its
// last QSO's band and mode; "lost" once three heartbeats are missing.
PanelLine HolderLine(const PositionHolder& holder, std::time_t read, std::time_t now, int width) {
  const std::int64_t silent = holder.silentSeconds + std::max<std::int64_t>(0, now - read);
  std::string text = std::to_string(holder.position) + " " + holder.host;
  if (silent > LostSeconds) {
    text += " lost";
  } else {
    text += " " + std::to_string(silent) + "s";
    if (!holder.band.empty()) text += " " + holder.band + " " + holder.mode;
  }
  return {text.substr(0, static_cast<std::size_t>(std::max(width, 0))), silent > LostSeconds ? BadColour : LabelColour};
}

}  // namespace

std::vector<PanelLine> SharedLogSection(const PanelState& state, int width) {
  const SharedLogFeed* feed = state.sharedLog;
  if (feed == nullptr || !feed->settings) return {};
  std::vector<PanelLine> lines{{"Shared log, pos " + std::to_string(feed->settings->position), LabelColour},
                               {feed->serverName.substr(0, static_cast<std::size_t>(width)), LabelColour},
                               StateLine(*feed)};
  AddReasonLines(lines, *feed, width);
  lines.push_back({"Waiting to send " + std::to_string(feed->waiting), feed->waiting > 0 ? 14 : LabelColour});
  if (feed->refusedRows > 0) lines.push_back({"Skipped from server " + std::to_string(feed->refusedRows), BadColour});
  if (!feed->positions.empty()) {
    const std::time_t now = std::time(nullptr);
    for (const PositionHolder& holder : feed->positions)
      lines.push_back(HolderLine(holder, feed->positionsRead, now, width));
    return lines;
  }
  for (std::size_t position = 0; position < feed->lastNews.size(); ++position) {
    if (feed->lastNews[position] == 0) continue;
    lines.push_back({"Pos " + std::to_string(position) + " heard " + UtcTime(feed->lastNews[position]), LabelColour});
  }
  return lines;
}

}  // namespace kvl
