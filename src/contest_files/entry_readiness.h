// What the setup tells an entry run before it writes: whether there is a call to sign the
// electronic files with, and whether the setup was ever filled in.
#pragma once

#include <string>

#include "data/setup_file.h"

namespace kvl {

// A log robot refuses a Cabrillo log without CALLSIGN, and a logbook an ADIF file without
// the station's call: without one the run writes the paper files only.
bool SignsElectronicEntry(const StationSettings& station);

// A field still holds the zero bytes of a KVL.SYS that was never saved.
bool SetupIncomplete(const StationSettings& station);

// Row 24 at the end of a run that wrote its files.
std::string EntryClosingMessage(const StationSettings& station);

}  // namespace kvl
