// POSIX side of the fixed-record files: pread/pwrite at record offsets, fdatasync after writes.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/directory_sync.h"

namespace kvl {
namespace {

// Keeps one regular file open and reads or writes it by record number, counted from 1. A
// successful open() must come first: it sets the path, record size and descriptor that the other
// calls share, and without it reads, writes and syncs fail while length() gives 0. Writes either
// sync themselves or leave that to a later sync().
int OpenExisting(const std::filesystem::path& file) { return ::open(file.c_str(), O_RDWR | O_CLOEXEC); }

int OpenOrCreate(const std::filesystem::path& file) {
  int fd = OpenExisting(file);
  if (fd >= 0 || errno != ENOENT) return fd;
  // O_EXCL makes success mean that this call created the file, so the directory is synced only for
  // a new entry.
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    SyncDirectoryOf(file);
    return fd;
  }
  // Someone created it between the two calls: it exists now.
  return errno == EEXIST ? OpenExisting(file) : fd;
}

}  // namespace

Status RecordFile::open(const std::filesystem::path& file, std::size_t recordSize) {
  // The old file goes first, so a failed open leaves nothing open, not the previous file.
  close();
  path_ = file;
  recordSize_ = recordSize;
  FileDescriptor fd(OpenOrCreate(file));
  if (!fd.valid()) return failure("cannot open");
  struct stat info {};
  if (io_->fstat(fd.get(), info) != 0 || !S_ISREG(info.st_mode)) {
    return Status::Failure(Status::Code::Invalid, path_.string() + ": not a regular file");
  }
  fd_ = std::move(fd);
  return Status::Ok();
}

void RecordFile::close() { fd_.reset(); }

std::int64_t RecordFile::offsetOf(std::int64_t record) const {
  // With 128-byte records, record 1 starts at byte 0 and record 3 at 256.
  return (record - 1) * static_cast<std::int64_t>(recordSize_);
}

Status RecordFile::read(std::int64_t record, std::span<unsigned char> out) const {
  // Zeroed up front, so a record wholly or partly past the end still reads as Ok, its absent bytes
  // zero.
  std::memset(out.data(), 0, out.size());
  if (!fd_.valid()) return Status::Failure(Status::Code::Io, path_.string() + ": not open");
  if (record < 1)
    return Status::Failure(Status::Code::Invalid, path_.string() + ": no record " + std::to_string(record));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got =
        io_->pread(fd_.get(), out.data() + done, out.size() - done, offsetOf(record) + static_cast<off_t>(done));
    if (got == 0) break;  // the end of the file: the rest stays zero
    if (got < 0) {
      if (errno == EINTR) continue;
      // The status is built before the buffer is wiped, while errno still holds the read's error;
      // the wipe keeps half a record from the caller.
      Status failed = failure("cannot read");
      std::memset(out.data(), 0, out.size());
      return failed;
    }
    done += static_cast<std::size_t>(got);
  }
  return Status::Ok();
}

Status RecordFile::write(std::int64_t record, std::span<const unsigned char> data) {
  if (Status put = writeUnsynced(record, data); !put) return put;
  return sync();
}

// The span's size sets how much is written; recordSize_ only sets where it starts. A failure
// midway can leave the first bytes written.
Status RecordFile::writeUnsynced(std::int64_t record, std::span<const unsigned char> data) {
  if (!fd_.valid()) return Status::Failure(Status::Code::Io, path_.string() + ": not open");
  if (record < 1)
    return Status::Failure(Status::Code::Invalid, path_.string() + ": no record " + std::to_string(record));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put =
        io_->pwrite(fd_.get(), data.data() + done, data.size() - done, offsetOf(record) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A pwrite that returns 0 sets no errno, so failure() would otherwise report a stale one.
      if (put == 0) errno = ENOSPC;
      return failure("cannot write");
    }
    done += static_cast<std::size_t>(put);
  }
  return Status::Ok();
}

Status RecordFile::sync() {
  if (!fd_.valid()) return Status::Failure(Status::Code::Io, path_.string() + ": not open");
  while (io_->fdatasync(fd_.get()) != 0) {
    if (errno != EINTR) return failure("cannot write to disk");
  }
  return Status::Ok();
}

// In bytes, not records; 0 can also mean closed or a failed fstat.
std::int64_t RecordFile::length() const {
  struct stat info {};
  if (!fd_.valid() || io_->fstat(fd_.get(), info) != 0) return 0;
  return info.st_size;
}

Status RecordFile::failure(const char* action) const {
  // Saved first, as building the message may change errno.
  const int error = errno;
  return Status::Failure(CodeOfErrno(error), path_.string() + ": " + action + " (" + std::strerror(error) + ")");
}

}  // namespace kvl
