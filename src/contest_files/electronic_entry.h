// The electronic forms of the contest entry, written in the same run right after the log
// listing and its export.
#pragma once

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "platform/status.h"

namespace kvl {

// Writes the electronic entry files in the data path (none without a station call to sign
// them with), each named files.name(<extension>)
// and written through EntryFile (or WriteEntryFile), which notes every finished file in
// `files`; the closing screen names them on row 21 after the export. A failure, worded by EntryFile with the file and
// the reason, or a log that cannot be read, stops the run.
Status WriteElectronicEntry(const EntryContext& entry, EntryFiles& files);

}  // namespace kvl
