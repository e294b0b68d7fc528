// The checks of the setup items, as pure functions of the typed text.
#include "screens/setup_items.h"

#include <algorithm>
#include <cmath>

#include "data/text.h"
#include "rules/vocabulary.h"

namespace kvl {
namespace {

// The record has 20 columns for the path, so a longer one would lose its "/" on saving.
constexpr std::size_t DataPathWidth = 20;

// The record's three columns for the offset hold "-99" at the lowest; a lower offset
// would come back cut short after a restart.
constexpr long LowestGmtOffset = -99;

// Both ends are allowed values.
struct Range {
  long lowest;
  long highest;
};

Range NumberRange(SetupItem item) {
  switch (item) {
    case SetupItem::GmtOffset:
      return {LowestGmtOffset, 24};
    case SetupItem::CwPort:
      return {0, 4};
    case SetupItem::CwSpeed:
      return {0, 99};
    case SetupItem::Foreground:
      return {0, 15};
    default:
      // Serves the three box backgrounds, which take only the eight colours of the chart.
      return {0, 7};
  }
}

// Returns a reference into `s`, so the caller writes the setting through it. A new number item
// needs its own case here, or its value would go into the log background.
int& NumberSetting(StationSettings& s, SetupItem item) {
  switch (item) {
    case SetupItem::GmtOffset:
      return s.gmtOffset;
    case SetupItem::CwPort:
      return s.cwPort;
    case SetupItem::CwSpeed:
      return s.cwSpeed;
    case SetupItem::Foreground:
      return s.foreground;
    case SetupItem::MultBackground:
      return s.multBackground;
    case SetupItem::ScoreBackground:
      return s.scoreBackground;
    default:
      return s.logBackground;
  }
}

ItemOutcome StoreNumber(StationSettings& s, SetupItem item, std::string_view typed) {
  // The range is tested on the rounded value: for the CW port 4.5 rounds to 4 and is taken, while
  // 4.6 becomes 5 and is refused.
  const long value = RoundedNumber(typed);
  const Range range = NumberRange(item);
  if (value < range.lowest || value > range.highest) return ItemOutcome::Refused;
  // Reached only within the range, so the conversion to int loses nothing and a refused number
  // leaves the old setting in place.
  NumberSetting(s, item) = static_cast<int>(value);
  // The ticks are derived from the speed, so they are worked out again whenever it changes.
  if (item == SetupItem::CwSpeed) ComputeCwTicks(s);
  return ItemOutcome::Accepted;
}

ItemOutcome StoreIfLength(std::string& setting, std::string_view typed, std::size_t length) {
  // The length is the only test, 8 for the date and 4 for the time; on a refusal the old text
  // stays.
  if (typed.size() != length) return ItemOutcome::Refused;
  setting = std::string(typed);
  return ItemOutcome::Accepted;
}

}  // namespace

SetupItemField SetupItemLayout(SetupItem item) {
  switch (item) {
    case SetupItem::StationCall:
      return {5, SetupValueCol, 12};
    case SetupItem::Location:
      return {6, SetupValueCol, 5};
    case SetupItem::EntryClass:
      return {7, SetupValueCol, 2};
    case SetupItem::StartDate:
      return {8, SetupValueCol, 8};
    case SetupItem::StartTime:
      return {9, SetupValueCol, 4};
    case SetupItem::GmtOffset:
      // Number fields start one column to the right of the text fields, although DrawValue prints
      // both kinds from SetupValueCol.
      return {10, SetupValueCol + 1, 4};
    case SetupItem::CwPort:
      return {11, SetupValueCol + 1, 1};
    case SetupItem::CwSpeed:
      return {12, SetupValueCol + 1, 3};
    case SetupItem::Foreground:
      return {14, SetupValueCol + 1, 2};
    case SetupItem::MultBackground:
      return {15, SetupValueCol + 1, 1};
    case SetupItem::ScoreBackground:
      return {16, SetupValueCol + 1, 1};
    case SetupItem::LogBackground:
      return {17, SetupValueCol + 1, 1};
    case SetupItem::DataPath:
      return {19, SetupValueCol, 20};
  }
  // A value outside the enumeration gets a field of no width.
  return {1, 1, 0};
}

long RoundedNumber(std::string_view typed) {
  // Far beyond any item's range, and safe to convert.
  const double value = std::clamp(LeadingNumber(typed), -1e9, 1e9);
  // Rounds down first, for negative numbers too, so `fraction` is never below zero: -2.5 gives -3
  // and 0.5.
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) rounded = below + 1;
  return static_cast<long>(rounded);
}

std::optional<SetupItem> MenuAnswer(std::string_view typed) {
  const long number = RoundedNumber(typed);
  // Tested before the cast, so that no number without an item becomes one. 13.4 still picks item
  // 13, but 13.5 rounds to 14 and gives nothing.
  if (number < 1 || number > SetupItemCount) return std::nullopt;
  return static_cast<SetupItem>(number);
}

// The three texts are padded to 14 characters, so each covers the one printed before it.
// StoreSetupItem also relies on the empty result to recognise an unknown class.
std::string ClassDescription(std::string_view entryClass) {
  if (entryClass == "SO") return "(Single Op)   ";
  if (entryClass == "MS") return "(Multi-Single)";
  if (entryClass == "MM") return "(Multi-Multi) ";
  return "";
}

ItemOutcome StoreSetupItem(StationSettings& s, SetupItem item, std::string_view typed) {
  switch (item) {
    case SetupItem::StationCall:
      // The next start reads the call up to its first blank, so a blank would cut it there.
      if (typed.find(' ') != std::string_view::npos) return ItemOutcome::Refused;
      s.stationCall = ToUpper(typed);
      // The file stem is kept equal to the call in upper case, so the two must change together.
      s.FileStem = s.stationCall;
      return ItemOutcome::Accepted;
    case SetupItem::Location:
      s.location = ToUpper(typed);
      return IsValidStationLocation(s.location) ? ItemOutcome::Accepted : ItemOutcome::Refused;
    case SetupItem::EntryClass: {
      // Put in upper case before the test, since ClassDescription knows the classes only that way;
      // "so" is taken as SO.
      const std::string entryClass = ToUpper(typed);
      if (ClassDescription(entryClass).empty()) return ItemOutcome::Refused;
      s.entryClass = entryClass;
      return ItemOutcome::Accepted;
    }
    case SetupItem::StartDate:
      return StoreIfLength(s.startDate, typed, 8);
    case SetupItem::StartTime:
      return StoreIfLength(s.startTime, typed, 4);
    case SetupItem::DataPath: {
      DataPathEntry entry = NormaliseDataPath(typed);
      if (!entry.problem.empty()) return ItemOutcome::Refused;
      // Stores the normalised path, with its closing "/", not the text as typed.
      s.dataPath = entry.path;
      return ItemOutcome::Accepted;
    }
    default:
      // The items without a case above are the number settings, and they share one range check.
      return StoreNumber(s, item, typed);
  }
}

DataPathEntry NormaliseDataPath(std::string_view typed) {
  // Trailing blanks go too: the record ends the path at its first blank when it is read.
  std::string path = TrimRight(TrimLeft(typed));
  // Returns before path.back() below, which must not be called on an empty string. No problem is
  // named, so StoreSetupItem accepts an empty path.
  if (path.empty()) return {};
  // Control characters such as a tab count as blanks too. The cast keeps bytes above 127 from
  // turning negative and being caught by the comparison.
  const bool blankInside =
      std::any_of(path.begin(), path.end(), [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
  if (blankInside) return {path, "A data path cannot contain blanks"};
  // Added before the length is measured, so the "/" counts: 19 characters without one just fit,
  // while 20 become 21 and are refused.
  if (path.back() != '/') path += '/';
  if (path.size() > DataPathWidth) return {path, "Data path too long: 20 characters at most, with the /"};
  return {path, ""};
}

}  // namespace kvl
