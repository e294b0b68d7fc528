// The Edit screen's own checks, looser than the entry line's in places (an empty call is
// accepted, a location is not mapped from NT to YT).
#include "maintenance/edit_items.h"

#include "data/text.h"

namespace kvl {
namespace {

// Decides whether the text typed for one item of a logged QSO can be stored, and in what form.
// AcceptEditItem hands the text to the check for its item and returns the value to store, or
// nothing when it is refused. StoreEditItem then passes such a value to the record's setter for
// that item; it checks nothing itself, so it relies on a value accepted for the same item.
std::optional<std::string> AcceptMode(std::string_view typed) {
  std::string mode = ToUpper(typed);
  if (ModeIndex(mode) > 0) return mode;
  return std::nullopt;
}

std::optional<std::string> AcceptBand(std::string_view typed) {
  // The band is padded on the left before the lookup, and the padded text is what gets returned
  // for storing.
  std::string band = RightJustify(ToUpper(typed), QsoRecord::BandWidth);
  if (BandIndex(band) > 0) return band;
  return std::nullopt;
}

std::optional<std::string> AcceptTime(std::string_view typed) {
  std::string time = ToUpper(typed);
  if (time.size() != QsoRecord::GmtWidth) return std::nullopt;
  // A LeadingNumber of 0 is refused as no number, so midnight, which also reads as 0, has to be
  // named.
  if (LeadingNumber(time) != 0 || time == "0000") return time;
  return std::nullopt;
}

std::optional<std::string> AcceptNumber(std::string_view typed) {
  if (LeadingNumber(typed) == 0) return std::nullopt;
  std::string number(typed);
  // Leading zeros fill up a short number; a longer one is kept whole. Without the size test the
  // unsigned subtraction would wrap for a longer number.
  if (number.size() < QsoRecord::NumberWidth) number.insert(0, QsoRecord::NumberWidth - number.size(), '0');
  return number;
}

std::optional<std::string> AcceptMultiplier(std::string_view typed, const MultiplierChoice& choice) {
  LocationCheck check = NormaliseLocation(choice, typed, /*mapNorthwest=*/false);
  if (check.valid) return check.code;
  return std::nullopt;
}

}  // namespace

int EditItemWidth(EditItem item) {
  switch (item) {
    case EditItem::Mode: return QsoRecord::ModeWidth;
    case EditItem::Band: return QsoRecord::BandWidth;
    case EditItem::Time: return QsoRecord::GmtWidth;
    case EditItem::Callsign: return QsoRecord::CallsignWidth;
    case EditItem::Number: return QsoRecord::NumberWidth;
    case EditItem::Multiplier: return QsoRecord::MultiplierWidth;
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

std::optional<std::string> AcceptEditItem(EditItem item, std::string_view typed, const MultiplierChoice& choice) {
  switch (item) {
    case EditItem::Mode: return AcceptMode(typed);
    case EditItem::Band: return AcceptBand(typed);
    case EditItem::Time: return AcceptTime(typed);
    case EditItem::Callsign: return ToUpper(typed);
    case EditItem::Number: return AcceptNumber(typed);
    case EditItem::Multiplier: return AcceptMultiplier(typed, choice);
  }
  return std::nullopt;
}

bool EditItemMarksChange(EditItem item) { return item != EditItem::Time && item != EditItem::Number; }

void StoreEditItem(QsoRecord& record, EditItem item, const std::string& value) {
  switch (item) {
    case EditItem::Mode: record.setMode(value); break;
    case EditItem::Band: record.setBand(value); break;
    case EditItem::Time: record.setGmt(value); break;
    case EditItem::Callsign: record.setCallsign(value); break;
    case EditItem::Number: record.setNumber(value); break;
    case EditItem::Multiplier: record.setMultiplier(value); break;
  }
}

}  // namespace kvl
