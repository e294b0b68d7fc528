// A county line is two QSOs typed once; a third location or an empty one is a typing slip, not a
// tri-county point, which the contest does not count.
#include "rules/county_line.h"

#include "data/text.h"

namespace kvl {
namespace {

constexpr char LineSeparator = '/';
constexpr std::size_t LineLocations = 2;

EnteredLocation Refused(std::string_view typed) { return {false, ToUpper(typed), {}}; }

}  // namespace

std::vector<std::string_view> SplitCountyLine(std::string_view typed) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t slash = typed.find(LineSeparator, start);
    pieces.push_back(typed.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return pieces;
    start = slash + 1;
  }
}

EnteredLocation CheckEnteredLocation(const MultiplierChoice& choice, std::string_view typed) {
  const std::vector<std::string_view> pieces = SplitCountyLine(typed);
  if (pieces.size() == 1) {
    LocationCheck check = NormaliseLocation(choice, typed, true);
    return {check.valid, check.code, {check}};
  }
  if (pieces.size() != LineLocations) return Refused(typed);
  EnteredLocation entered{true, "", {}};
  for (std::string_view piece : pieces) {
    LocationCheck check = NormaliseLocation(choice, piece, true);
    if (!check.valid) return Refused(typed);
    entered.shown += (entered.shown.empty() ? "" : std::string(1, LineSeparator)) + check.code;
    entered.locations.push_back(std::move(check));
  }
  // The same county twice would log one station twice in the same place.
  if (entered.locations[0].code == entered.locations[1].code) return Refused(typed);
  return entered;
}

}  // namespace kvl
