// The six changeable items of a logged QSO and the checks a typed value must pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/qso_record.h"
#include "rules/vocabulary.h"

namespace kvl {

enum class EditItem { Mode = 1, Band, Time, Callsign, Number, Multiplier };

// The width of the item's input field.
int EditItemWidth(EditItem item);
// The text to store for a typed value, or nothing when the item is asked again.
std::optional<std::string> AcceptEditItem(EditItem item, std::string_view typed, const MultiplierChoice& choice);
// A change of the time or the received number leaves the recent QSOs and the totals alone.
bool EditItemMarksChange(EditItem item);
// A corrected time carries the QSO's date with it (CorrectedQsoDate).
void StoreEditItem(QsoRecord& record, EditItem item, const std::string& value);

}  // namespace kvl
