// Brings this log's earlier copy up to date with what the log's change journal (KVLCHANGES)
// holds since the copy was written: the QSOs inserted, edited and deleted, and the state kept
// beside them (KVLSEQ, KVLOUT, KVLSYNC), in one transaction of the copy.
#pragma once

#include <filesystem>
#include <string>

namespace kvl {

struct CopyUpdate {
  enum class Outcome {
    Updated,      // the copy holds the log as of one commit
    NeedsWhole,   // the copy is this log's but cannot follow it change by change
    NotThisLogs,  // the copy is another log's or no log at all: it must stay as it is
    Failed,       // the copy or the log could not be opened: nothing is known of the copy
  };
  Outcome outcome = Outcome::Updated;
  std::string reason;  // for NotThisLogs and Failed, naming the file
};

// `copy` must exist; it is left as it was unless the outcome is Updated.
CopyUpdate UpdateCopy(const std::filesystem::path& log, const std::filesystem::path& copy);

}  // namespace kvl
