// The live station page: its document, the parts its event stream sends again when they
// change, its one small script and its stylesheet, all served by KVL from its own paths.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/log_check.h"

namespace kvl {

class BoundaryShapes;
struct ContestSummary;

// Every response of the page carries this policy: nothing but the page's own paths is loaded,
// so no inline script and no other site's runs, and no other page may frame it.
inline constexpr std::string_view StationPagePolicy = "default-src 'self'; object-src 'none'; frame-ancestors 'none'";
inline constexpr std::string_view StationPagePath = "/";
inline constexpr std::string_view StationScriptPath = "/kvl.js";
inline constexpr std::string_view StationStylePath = "/kvl.css";
inline constexpr std::string_view StationIconPath = "/kvl.svg";
inline constexpr std::string_view StationEventsPath = "/events";

struct StationPageInput {
  const ContestSummary& summary;
  const BoundaryShapes& shapes;
  std::string_view stationCall;
  std::span<const LogFinding> findings;
  bool findingsKnown = false;  // false while the check cannot run (the log unread)
};

// The page's sections by id, each the markup inside its element.
std::vector<std::pair<std::string, std::string>> StationPageParts(const StationPageInput& input);

// The whole document over those parts; `token`, when asked, goes on every path the page
// loads, so the script and the stream pass the server's check as the page did.
std::string StationPageDocument(std::string_view stationCall,
                                const std::vector<std::pair<std::string, std::string>>& parts, std::string_view token);

std::string_view StationPageScript();
std::string_view StationPageStyle();
std::string_view StationPageIcon();

}  // namespace kvl
