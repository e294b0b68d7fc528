// The entry line and the radio: the radio's mode and band are a new QSO's defaults, and a
// move of the radio while nothing is typed moves the line with it.
#pragma once

#include <functional>
#include <string>

#include "screens/qso_entry.h"
#include "ui/field_input.h"
#include "ui/task.h"

namespace kvl {

// What Enter on an empty mode or band field takes: the radio's while it is read (empty when
// it gives none), the previous QSO's otherwise.
std::string ModeDefault(const QsoEntryContext& p);
std::string BandDefault(const QsoEntryContext& p);

// The mode and band of the QSO under way are the operator's: only a later move of the radio counts.
void KeepModeAndBand(const QsoEntryContext& p);
// After a stored QSO: the next one starts on the radio's mode and band where it gives them.
void FollowRadioForNextQso(const QsoEntryContext& p);
// Shows a move of the radio on the waiting line: mode, band, CW state and key bar.
void FollowRadioOnLine(const QsoEntryContext& p);

// The call field; with a radio, a move of it while the field is empty shows on the line at
// once (then `onFollowed` runs) and the field waits on. `onNews` hears the loop's news first.
Task<> ReadCallField(const QsoEntryContext& p, FieldCall& field, FieldEditWatch onEdit, FieldNewsWatch onNews,
                     std::function<void()> onFollowed);

}  // namespace kvl
