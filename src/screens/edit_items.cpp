// The Edit screen's own checks, looser than the entry line's in places (an empty call is
// accepted, a location is not mapped from NT to YT), stricter where a value goes out to the
// entry files as it is (a time of day, a number of digits).
#include "screens/edit_items.h"

#include <utility>

#include "data/qso_text.h"
#include "data/text.h"
#include "rules/location_hints.h"
#include "rules/time_of_day.h"
#include "screens/qso_entry_rules.h"
#include "station/qso_entry_store.h"
#include "station/qso_utc_date.h"

namespace kvl {
namespace {

EditValue Refused(std::string refusal) { return {std::nullopt, std::move(refusal)}; }

EditValue AcceptMode(std::string_view typed) {
  std::string mode = ToUpper(typed);
  if (ModeIndex(mode) > 0) return {mode, ""};
  return Refused(EditModeRefusal(typed));
}

EditValue AcceptBand(std::string_view typed) {
  std::string band = RightJustify(ToUpper(typed), BandTextWidth);
  if (BandIndex(band) > 0) return {band, ""};
  return Refused(BandRefusal(typed));
}

// Four digits of a time of day: a time such as "12AB" or "2360" would reach the entry files.
EditValue AcceptTime(std::string_view typed) {
  if (!IsTimeOfDay(typed)) return Refused(EditTimeRefusal(typed));
  return {std::string(typed), ""};
}

// Digits only, as the entry line takes them; the number 0 is none.
EditValue AcceptNumber(std::string_view typed) {
  if (!AllDigits(typed)) return Refused(NumberRefusal(typed));
  if (LeadingNumber(typed) == 0) return Refused(ZeroNumberRefusal(typed));
  std::string number(typed);
  if (number.size() < NumberTextWidth) number.insert(0, NumberTextWidth - number.size(), '0');
  return {number, ""};
}

EditValue AcceptMultiplier(std::string_view typed, const MultiplierChoice& choice) {
  LocationCheck check = NormaliseLocation(choice, typed, /*mapNorthwest=*/false);
  if (check.valid) return {check.code, ""};
  return Refused(LocationRefusal(HintForRefusedSingleLocation(choice, typed)));
}

constexpr int HoursPerDay = 24;

// "YYYYMMDD" and "HHMM" compare as the moments they name.
bool After(std::string_view date, std::string_view time, std::string_view nowDate, std::string_view nowTime) {
  return std::string(date) + std::string(time) > std::string(nowDate) + std::string(nowTime);
}

std::string CorrectedDateNotAfterNow(const Qso& qso, const std::string& newTime, const LocalTime& now, int gmtOffset) {
  const std::string date = CorrectedQsoDate(DateText(qso.date), TimeText(qso.time), newTime);
  const std::string nowDate = StampDate(now, gmtOffset);
  const std::string nowTime = TimeStamp(now, gmtOffset);
  // A date that is none (empty, or not eight digits) stays as CorrectedQsoDate left it.
  if (date.size() != nowDate.size() || !AllDigits(date) || !After(date, newTime, nowDate, nowTime)) return date;
  // A day's worth of hours less of offset stamps the day before.
  return newTime <= nowTime ? nowDate : StampDate(now, gmtOffset - HoursPerDay);
}

}  // namespace

int EditItemWidth(EditItem item) {
  switch (item) {
    case EditItem::Mode:
      return ModeTextWidth;
    case EditItem::Band:
      return BandTextWidth;
    case EditItem::Time:
      return TimeTextWidth;
    case EditItem::Callsign:
      return CallTextWidth;
    case EditItem::Number:
      return NumberTextWidth;
    case EditItem::Multiplier:
      return LocationTextWidth;
  }
  return 0;
}

std::string EditItemText(const Qso& qso, EditItem item) {
  switch (item) {
    case EditItem::Mode:
      return std::string(ModeText(qso.mode));
    case EditItem::Band:
      return std::string(BandText(qso.band));
    case EditItem::Time:
      return TimeText(qso.time);
    case EditItem::Callsign:
      return CallText(qso.call);
    case EditItem::Number:
      return NumberText(qso.number);
    case EditItem::Multiplier:
      return LocationText(qso.location);
  }
  return {};
}

EditValue AcceptEditItem(EditItem item, std::string_view typed, const MultiplierChoice& choice) {
  switch (item) {
    case EditItem::Mode:
      return AcceptMode(typed);
    case EditItem::Band:
      return AcceptBand(typed);
    case EditItem::Time:
      return AcceptTime(typed);
    case EditItem::Callsign:
      return {ToUpper(typed), ""};
    case EditItem::Number:
      return AcceptNumber(typed);
    case EditItem::Multiplier:
      return AcceptMultiplier(typed, choice);
  }
  return Refused("");
}

bool EditItemMarksChange(EditItem item) { return item != EditItem::Time && item != EditItem::Number; }

void StoreEditItem(Qso& qso, EditItem item, const std::string& value, const LocalTime& now, int gmtOffset) {
  switch (item) {
    case EditItem::Mode:
      qso.mode = ModeOfText(value);
      break;
    case EditItem::Band:
      qso.band = BandOfText(value);
      break;
    case EditItem::Time:
      qso.date = DateOfText(CorrectedDateNotAfterNow(qso, value, now, gmtOffset));
      qso.time = TimeOfText(value);
      break;
    case EditItem::Callsign:
      qso.call = value;
      break;
    case EditItem::Number:
      qso.number = NumberOfText(value);
      break;
    case EditItem::Multiplier:
      qso.location = value;
      break;
  }
}

}  // namespace kvl
