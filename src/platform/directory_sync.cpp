// The directory is opened read-only just to be synced.
#include "platform/directory_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace kvl {

void SyncDirectoryOf(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)::fsync(fd.get());
}

}  // namespace kvl
