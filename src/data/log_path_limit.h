// How deep a directory may be for SQLite to open the log in it.
#pragma once

#include <cstddef>

namespace kvl {

// The longest directory path under which SQLite still opens every file of the log: its limit
// for a path, less the longest name it gives a file of the log ("/KVL.MDB-journal").
std::size_t LongestLogDirectoryPath();

}  // namespace kvl
