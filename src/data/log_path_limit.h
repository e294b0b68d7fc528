// How deep a directory may be for SQLite to open the log in it.
#pragma once

#include <cstddef>
#include <filesystem>

#include "platform/status.h"

namespace kvl {

// The longest directory path under which SQLite still opens every file of the log: its limit
// for a path, less the longest name it gives a file of the log ("/KVL.MDB-journal").
std::size_t LongestLogDirectoryPath();

// Ok, or a failure naming the limit, for a directory (a whole path from the root) too deep
// for the log.
Status CheckLogDirectoryDepth(const std::filesystem::path& directory);

}  // namespace kvl
