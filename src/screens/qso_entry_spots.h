// The entry line's spot of its last QSO for the cluster.
#pragma once

#include "rules/dupe_rule.h"
#include "screens/qso_entry.h"

namespace kvl {

// Sends "DX frequency call comment" for the log's last QSO of this position, the comment its
// county when it is a mobile; row 24 then says what was sent, or why nothing was.
void SendSpotOfLastQso(const QsoEntryContext& p);

// With a cluster, for an operator outside the host state: the counties a mobile in the call
// field was logged in on this band and mode, and where it is now, even when it is no dupe.
void ShowMobileCounties(const QsoEntryContext& p, const LoggedStation& logged);

}  // namespace kvl
