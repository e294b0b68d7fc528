// The calls a RecordFile makes on its open file: straight to the kernel, unless a test puts a
// layer of its own between the file and the disk.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kvl {

class RecordFileIo {
 public:
  virtual ~RecordFileIo() = default;

  // Each behaves as the POSIX call of its name: -1 with errno set when it fails.
  virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) = 0;
  virtual int fdatasync(int fd) = 0;
  virtual int fstat(int fd, struct stat& info) = 0;
};

// The kernel's own calls, which every RecordFile makes unless a test routes it elsewhere.
class PosixRecordFileIo final : public RecordFileIo {
 public:
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override;
  int fdatasync(int fd) override;
  int fstat(int fd, struct stat& info) override;
};

}  // namespace kvl
