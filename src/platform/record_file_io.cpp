// The POSIX calls behind every RecordFile of the running program.
#include "platform/record_file_io.h"

#include <unistd.h>

namespace kvl {
namespace {

class PosixIo final : public RecordFileIo {
 public:
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override { return ::pread(fd, buffer, size, offset); }
  ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override {
    return ::pwrite(fd, data, size, offset);
  }
  int fdatasync(int fd) override { return ::fdatasync(fd); }
  int fstat(int fd, struct stat& info) override { return ::fstat(fd, &info); }
};

}  // namespace

RecordFileIo& PosixRecordFileIo() {
  static PosixIo io;
  return io;
}

}  // namespace kvl
