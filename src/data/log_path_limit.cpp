// The limit is the default VFS's, as the log store opens KVL.MDB through it.
#include "data/log_path_limit.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace kvl {
namespace {

constexpr std::string_view LongestLogFile = "/KVL.MDB-journal";

}  // namespace

std::size_t LongestLogDirectoryPath() {
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const auto limit = static_cast<std::size_t>(vfs != nullptr ? vfs->mxPathname : 0);
  return limit > LongestLogFile.size() ? limit - LongestLogFile.size() : 0;
}

Status CheckLogDirectoryDepth(const std::filesystem::path& directory) {
  const std::size_t length = directory.string().size(), longest = LongestLogDirectoryPath();
  if (length <= longest) return Status::Ok();
  // The limit comes first: row 24 shortens a long reason at a word.
  return Status::Failure(Status::Code::Invalid, "path over " + std::to_string(longest) + " bytes, SQLite's limit");
}

}  // namespace kvl
