// The dupe sheet, FileStem.DUP: for every band and mode with QSOs, the worked calls in call
// order, 250 to a page in five columns of 50, each repeat of the call above it marked "**".
#pragma once

#include <string>
#include <vector>

#include "contest_files/entry_context.h"
#include "contest_files/entry_files.h"
#include "platform/status.h"

namespace kvl {

// The calls of one group in index order, each whose base call equals that of the call
// before it followed by "**".
std::vector<std::string> MarkRepeats(std::vector<std::string> calls);

struct DupeGroup {
  int mode = 1;                    // 1 CW, 2 phone
  int band = 1;                    // 1..8
  std::vector<std::string> calls;  // marked
};

// The group's pages, 59 lines each and the last of them a form feed.
std::vector<std::string> DupeGroupLines(const std::string& stationCall, const std::string& year,
                                        const DupeGroup& group);

// Writes the sheet with its progress texts on the entry screen.
Status WriteDupeSheet(const EntryContext& entry, EntryFiles& files);

}  // namespace kvl
