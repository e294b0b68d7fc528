// Asks the system rather than trying a write, so checking leaves nothing behind.
#include "platform/directory_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kvl {
namespace {

enum class Wanted { Enter, Write };

std::string Reason(int error, Wanted wanted) {
  switch (error) {
    case ENOENT:
      return "no such directory";
    case ENOTDIR:
      return "not a directory";
    case EACCES:
    case EPERM:
      return wanted == Wanted::Enter ? "no permission to enter" : "no permission to write there";
    case EROFS:
      return "read-only file system";
    default:
      return std::strerror(error);
  }
}

Status Failure(int error, Wanted wanted) { return Status::Failure(CodeOfErrno(error), Reason(error, wanted)); }

}  // namespace

// A stat refused means a directory on the way cannot be entered.
Status CheckWritableDirectory(const std::filesystem::path& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return Failure(errno, Wanted::Enter);
  if (!S_ISDIR(info.st_mode)) return Failure(ENOTDIR, Wanted::Enter);
  // Search permission too: files inside a directory cannot be opened without it.
  if (::access(directory.c_str(), X_OK) != 0) return Failure(errno, Wanted::Enter);
  if (::access(directory.c_str(), W_OK) != 0) return Failure(errno, Wanted::Write);
  return Status::Ok();
}

}  // namespace kvl
