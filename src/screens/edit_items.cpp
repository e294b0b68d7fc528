// The Edit screen's own checks, looser than the entry line's in places (an empty call is
// accepted, a location is not mapped from NT to YT), stricter where a value goes out to the
// entry files as it is (a time of day, a number of digits).
#include "screens/edit_items.h"

#include <utility>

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
  std::string band = RightJustify(ToUpper(typed), QsoRecord::BandWidth);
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
  if (number.size() < QsoRecord::NumberWidth) number.insert(0, QsoRecord::NumberWidth - number.size(), '0');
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

std::string CorrectedDateNotAfterNow(const QsoRecord& record, const std::string& newTime, const LocalTime& now,
                                     int gmtOffset) {
  const std::string date = CorrectedQsoDate(record.QsoDate, record.Gmt, newTime);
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
      return QsoRecord::ModeWidth;
    case EditItem::Band:
      return QsoRecord::BandWidth;
    case EditItem::Time:
      return QsoRecord::GmtWidth;
    case EditItem::Callsign:
      return QsoRecord::CallsignWidth;
    case EditItem::Number:
      return QsoRecord::NumberWidth;
    case EditItem::Multiplier:
      return QsoRecord::MultiplierWidth;
  }
  return 0;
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

void StoreEditItem(QsoRecord& record, EditItem item, const std::string& value, const LocalTime& now, int gmtOffset) {
  switch (item) {
    case EditItem::Mode:
      record.setMode(value);
      break;
    case EditItem::Band:
      record.setBand(value);
      break;
    case EditItem::Time:
      record.QsoDate = CorrectedDateNotAfterNow(record, value, now, gmtOffset);
      record.setGmt(value);
      break;
    case EditItem::Callsign:
      record.setCallsign(value);
      break;
    case EditItem::Number:
      record.setNumber(value);
      break;
    case EditItem::Multiplier:
      record.setMultiplier(value);
      break;
  }
}

}  // namespace kvl
