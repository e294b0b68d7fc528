// Asks the system rather than trying a write, so checking leaves nothing behind.
#include "platform/directory_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kvl {
namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT: return "no such directory";
    case ENOTDIR: return "not a directory";
    case EACCES:
    case EPERM: return "no permission to write there";
    case EROFS: return "read-only file system";
    default: return std::strerror(error);
  }
}

}  // namespace

Status CheckWritableDirectory(const std::filesystem::path& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return Status::Failure(Reason(errno));
  if (!S_ISDIR(info.st_mode)) return Status::Failure(Reason(ENOTDIR));
  // Search permission too: files inside a directory cannot be opened without it.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return Status::Failure(Reason(errno));
  return Status::Ok();
}

}  // namespace kvl
