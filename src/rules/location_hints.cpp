// A list of 58 short codes is small enough to try every code against every kind of slip.
#include "rules/location_hints.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "data/text.h"
#include "rules/county_line.h"
#include "rules/county_names.h"
#include "rules/state_province_names.h"

namespace kvl {
namespace {

std::string TrimmedUpper(std::string_view text) { return ToUpper(TrimLeft(TrimRight(text))); }

// True for texts that differ by exactly one added, dropped or changed character, or by two
// neighbours swapped.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1 || a == b) return false;
  std::size_t first = 0;
  while (first < a.size() && a[first] == b[first]) ++first;
  if (a.size() < b.size()) return a.substr(first) == b.substr(first + 1);
  if (a.substr(first + 1) == b.substr(first + 1)) return true;
  return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
         a.substr(first + 2) == b.substr(first + 2);
}

const CodeList& NamesOf(const MultiplierChoice& choice) {
  return choice.MultiplierList == &CountyList ? CountyNames : StateProvinceNames;
}

class Closest {
 public:
  Closest(const CodeList& codes, std::size_t limit) : codes_(codes), limit_(limit) {}

  template <typename Matches>
  void addWhere(Matches matches) {
    for (std::size_t i = 0; i < codes_.size() && found_.size() < limit_; ++i) {
      if (matches(i) && std::find(found_.begin(), found_.end(), codes_[i]) == found_.end()) found_.push_back(codes_[i]);
    }
  }

  std::vector<std::string_view> found() && { return std::move(found_); }

 private:
  const CodeList& codes_;
  std::size_t limit_;
  std::vector<std::string_view> found_;
};

LocationHint HintForOneLocation(const MultiplierChoice& choice, std::string_view typed) {
  const char* list = choice.MultiplierList == &CountyList ? "a county" : "a state or province";
  return {TrimmedUpper(typed) + " is not " + list, ClosestLocations(choice, typed)};
}

// Two good places with blanks beside the "/": the blanks are the fault, and the line without
// them is what the operator meant.
std::optional<LocationHint> HintForBlanksInCountyLine(const MultiplierChoice& choice, std::string_view typed) {
  std::string joined;
  bool blanks = false;
  for (std::string_view part : SplitCountyLine(typed)) {
    const std::string trimmed = TrimmedUpper(part);
    if (!NormaliseLocation(choice, trimmed, true).valid) return std::nullopt;
    blanks = blanks || trimmed.size() != part.size();
    joined += (joined.empty() ? "" : "/") + trimmed;
  }
  if (!blanks || !CheckEnteredLocation(choice, joined).valid) return std::nullopt;
  return LocationHint{ToUpper(typed) + ": a county line takes no blanks, as in " + joined, {}};
}

// The operator hears which of the two places was wrong; a line of two good places was refused
// for its shape (three places, one twice, one missing) or for its blanks.
LocationHint HintForRefusedCountyLine(const MultiplierChoice& choice, std::string_view typed) {
  if (std::optional<LocationHint> blanks = HintForBlanksInCountyLine(choice, typed)) return *blanks;
  for (std::string_view part : SplitCountyLine(typed)) {
    const std::string trimmed = TrimmedUpper(part);
    if (!trimmed.empty() && !NormaliseLocation(choice, trimmed, true).valid) {
      return HintForOneLocation(choice, part);
    }
  }
  return {TrimmedUpper(typed) + ": a county line is two places", {}};
}

}  // namespace

std::vector<std::string_view> ClosestLocations(const MultiplierChoice& choice, std::string_view typed,
                                               std::size_t limit) {
  const std::string text = TrimmedUpper(typed);
  if (text.empty()) return {};
  const CodeList& codes = *choice.MultiplierList;
  const CodeList& names = NamesOf(choice);
  Closest closest(codes, limit);
  closest.addWhere([&](std::size_t i) { return codes[i].starts_with(text); });
  closest.addWhere([&](std::size_t i) { return OneEditApart(codes[i], text); });
  closest.addWhere([&](std::size_t i) { return ToUpper(names[i]).starts_with(text); });
  return std::move(closest).found();
}

LocationHint HintForRefusedLocation(const MultiplierChoice& choice, std::string_view typed) {
  if (SplitCountyLine(typed).size() > 1) return HintForRefusedCountyLine(choice, typed);
  return HintForOneLocation(choice, typed);
}

LocationHint HintForRefusedSingleLocation(const MultiplierChoice& choice, std::string_view typed) {
  return HintForOneLocation(choice, typed);
}

}  // namespace kvl
