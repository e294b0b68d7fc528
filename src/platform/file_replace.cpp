// fsync before rename: a rename that reaches the disk before the data would leave an empty
// file under the old name.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/directory_sync.h"
#include "platform/file_descriptor.h"

namespace kvl {
namespace {

Status Failure(const std::filesystem::path& file, int error) {
  return Status::Failure(CodeOfErrno(error), file.string() + ": " + std::strerror(error));
}

}  // namespace

Status ReplaceFileDurably(const std::filesystem::path& finished, const std::filesystem::path& target) {
  {
    FileDescriptor fd(::open(finished.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0) return Failure(finished, errno);
  }
  if (std::rename(finished.c_str(), target.c_str()) != 0) return Failure(target, errno);
  SyncDirectoryOf(target);
  return Status::Ok();
}

}  // namespace kvl
