// Writing the station settings back to KVL.SYS, with a failure told on row 24.
#pragma once

#include <filesystem>

#include "ui/task.h"

namespace kvl {

class KeyInbox;
class Screen;
class SetupFile;
struct StationSettings;

// Writes `settings` to `setupFile`, the file at `path`. False when KVL.SYS could not be
// written; the operator has been told why.
Task<bool> SaveSetupFile(Screen& screen, KeyInbox& keys, SetupFile& setupFile, const StationSettings& settings,
                         std::filesystem::path path);

}  // namespace kvl
