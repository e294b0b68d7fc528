// Kept out of the header so that users of the owner need no POSIX headers.
#include "platform/file_descriptor.h"

#include <unistd.h>

namespace kvl {

void FileDescriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kvl
