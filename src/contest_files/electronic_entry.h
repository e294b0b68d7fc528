// The electronic forms of the contest entry, written in the same run right after the log
// listing and its export.
#pragma once

#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "data/qso.h"
#include "platform/status.h"

namespace kvl {

// Writes the electronic entry files of the log's QSOs, as the run read them in the log's order
// (ReadEntryQsos), in the data path (none without a station call to sign them with), each
// named files.name(<extension>) and written through EntryFile (or WriteEntryFile), which notes
// every finished file in `files`; the closing screen names them on row 21 after the export. A
// failure, worded by EntryFile with the file and the reason, stops the run.
Status WriteElectronicEntry(const EntryContext& entry, const std::vector<Qso>& qsos, EntryFiles& files);

}  // namespace kvl
