// Each name sits at its code's place in CountyList; a test holds the two lists side by side.
#include "rules/county_names.h"

#include <algorithm>

#include "data/text.h"

namespace kvl {

// CountyName pairs this list with CountyList by position alone, so a name added, removed or moved
// here needs the same change there; otherwise every later code gets its neighbour's name.
const CodeList CountyNames = {
    "Alameda",        "Alpine",        "Amador",        "Butte",       "Calaveras",
    "Colusa",         "Contra Costa",  "Del Norte",     "El Dorado",   "Fresno",
    "Glenn",          "Humboldt",      "Imperial",      "Inyo",        "Kern",
    "Kings",          "Lake",          "Lassen",        "Los Angeles", "Madera",
    "Marin",          "Mariposa",      "Mendocino",     "Merced",      "Modoc",
    "Mono",           "Monterey",      "Napa",          "Nevada",      "Orange",
    "Placer",         "Plumas",        "Riverside",     "Sacramento",  "San Benito",
    "San Bernardino", "San Diego",     "San Francisco", "San Joaquin", "San Luis Obispo",
    "San Mateo",      "Santa Barbara", "Santa Clara",   "Santa Cruz",  "Shasta",
    "Sierra",         "Siskiyou",      "Solano",        "Sonoma",      "Stanislaus",
    "Sutter",         "Tehama",        "Trinity",       "Tulare",      "Tuolumne",
    "Ventura",        "Yolo",          "Yuba",
};

std::optional<std::string_view> CountyName(std::string_view code) {
  // The comparison is exact and nothing here folds case, so callers pass the code as the list
  // spells it.
  const std::string wanted = TrimRight(code);
  const auto found = std::ranges::find(CountyList, wanted);
  if (found == CountyList.end()) return std::nullopt;
  // The place found in CountyList serves as the index here: the second code gives "Alpine". The
  // view returned refers to CountyNames, not to the local string, so it outlives the call.
  return CountyNames[static_cast<std::size_t>(found - CountyList.begin())];
}

}  // namespace kvl
