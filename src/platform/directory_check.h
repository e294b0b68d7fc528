// Whether a directory can hold the program's files: it exists and may be written.
#pragma once

#include <filesystem>

#include "platform/status.h"

namespace kvl {

// Ok, or a failure whose message is a short reason for the operator ("no such directory").
Status CheckWritableDirectory(const std::filesystem::path& directory);

}  // namespace kvl
