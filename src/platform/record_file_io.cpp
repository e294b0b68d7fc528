// The POSIX calls behind every RecordFile of the running program.
#include "platform/record_file_io.h"

#include <unistd.h>

namespace kvl {

ssize_t PosixRecordFileIo::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}

ssize_t PosixRecordFileIo::pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int PosixRecordFileIo::fdatasync(int fd) { return ::fdatasync(fd); }

int PosixRecordFileIo::fstat(int fd, struct stat& info) { return ::fstat(fd, &info); }

}  // namespace kvl
