// Making a new file's name as durable as its contents.
#pragma once

#include <filesystem>

namespace kvl {

// A file's name lives in its directory; syncing the directory keeps a new or renamed file
// from vanishing, or coming back under its old name, in a power cut. Done as well as it can be: nothing is reported.
void SyncDirectoryOf(const std::filesystem::path& file);

}  // namespace kvl
