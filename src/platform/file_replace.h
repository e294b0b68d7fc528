// Putting a finished file in the place of another, so that a power cut leaves the old one or
// the new one whole, never a mix.
#pragma once

#include <filesystem>

#include "platform/status.h"

namespace kvl {

// Syncs `finished`, renames it over `target` and syncs the directory; a failure names the
// file and the reason and leaves `target` as it was.
Status ReplaceFileDurably(const std::filesystem::path& finished, const std::filesystem::path& target);

}  // namespace kvl
