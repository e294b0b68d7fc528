// The entry line's care for host-state mobiles when the operator is outside the host state:
// the county decides the dupe, and the panel keeps the station's counties in view.
#pragma once

#include <string>

#include "rules/dupe_rule.h"
#include "screens/qso_entry.h"
#include "ui/task.h"

namespace kvl {

// After the call's dupe check over `logged`: a station already worked on this band and mode
// has its locations taken from its QSOs and shown on the panel.
Task<> LookUpStationLocations(const QsoEntryContext& p, const LoggedStation& logged);
// True when the QSO must wait: a location of it repeats one the station was logged in on this
// band and mode, and row 24 now names that QSO. The same location entered again goes through.
bool HoldLocationDupe(const QsoEntryContext& p);
// After the QSO with `call` was stored: the panel lists the station's locations, the new ones named.
void NoteLoggedLocations(const QsoEntryContext& p, const std::string& call);

}  // namespace kvl
