// The log listing, FileStem.LOG, and beside it the one-line-per-QSO export FileStem.DAT;
// the stored new-multiplier marks of a single position are brought up to date on the way.
#pragma once

#include <string>
#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "contest_files/listing_layout.h"
#include "platform/status.h"

namespace kvl {

// The export line: the stored columns with one blank between them and the computed mark
// in place of NewMult; 42 characters.
std::string ExportLine(const ListedQso& qso);

// Writes the listing and, unless FileStem is "KVL", the export, with the progress texts
// on the entry screen.
Status WriteLogListing(const EntryContext& entry, EntryFiles& files);

}  // namespace kvl
