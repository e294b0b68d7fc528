// The six changeable items of a logged QSO and the checks a typed value must pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/qso.h"
#include "platform/clock.h"
#include "rules/vocabulary.h"

namespace kvl {

enum class EditItem { Mode = 1, Band, Time, Callsign, Number, Multiplier };

// The width of the item's input field.
int EditItemWidth(EditItem item);
// The item's value in the QSO, as the record view shows it.
std::string EditItemText(const Qso& qso, EditItem item);
// A typed value as the item stores it, or why the item is asked again.
struct EditValue {
  std::optional<std::string> value;
  std::string refusal;  // row 24's text when there is no value
};

EditValue AcceptEditItem(EditItem item, std::string_view typed, const MultiplierChoice& choice);
// A change of the time or the received number leaves the recent QSOs and the totals alone.
bool EditItemMarksChange(EditItem item);
// A corrected time carries the QSO's date with it (CorrectedQsoDate), but never past the
// present UTC (the clock `now` with the GMT offset): then the latest date the time has passed on.
void StoreEditItem(Qso& qso, EditItem item, const std::string& value, const LocalTime& now, int gmtOffset);

}  // namespace kvl
