// What the backup directory holds where the copy is to go: nothing of a log yet, or files a
// copy must never replace (another KVL's data directory, a file that is no copy of ours).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvl {

// Why a copy may not be written into `directory`, naming the file that stops it, or nothing.
// A KVL.MDB that may be this log's earlier copy passes: only its identity, read from inside
// it, tells (see log_copy_update).
std::optional<std::string> ForeignFilesIn(const std::filesystem::path& directory);

}  // namespace kvl
