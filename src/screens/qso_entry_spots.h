// The entry line's spot of its last QSO for the cluster.
#pragma once

#include "screens/qso_entry.h"

namespace kvl {

// Sends "DX frequency call comment" for the newest QSO under the line, the comment its county
// when it is a mobile; row 24 then says what was sent, or why nothing was.
void SendSpotOfLastQso(const QsoEntryContext& p);

}  // namespace kvl
