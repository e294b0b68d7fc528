// The stamp is the local clock plus the GMT offset, which is right only with the offset's
// sign right; the machine itself knows UTC. These are the texts that tell the two apart.
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"

namespace kvl {

// Nothing while a QSO logged now is stamped within 30 minutes of the system's UTC; otherwise
// both times and the offset that would match ("GMT offset 0 stamps 06:56; the system's UTC
// is 14:56: set item 6 to 8"), or that no offset of whole hours does.
std::optional<std::string> GmtOffsetNotice(const ClockReading& reading, int gmtOffset);

// The UTC date and time a QSO logged now gets, and the system's UTC beside it when the
// notice above would be shown.
std::string StampPreview(const ClockReading& reading, int gmtOffset);

}  // namespace kvl
