// Unsynced writes of the fixed-record files kept per file, over the real descriptors.
#include "support/power_cut_file_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

namespace kvl::test {
namespace {

// Fills `buffer` from the disk, zeros past the end of the file; false on a read error.
bool ReadDisk(int fd, std::span<unsigned char> buffer, off_t offset) {
  // Zeros first, so whatever a short file does not fill is already right when the unsynced writes
  // are laid over it.
  std::memset(buffer.data(), 0, buffer.size());
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::pread(fd, buffer.data() + done, buffer.size() - done, offset + static_cast<off_t>(done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteDisk(int fd, std::span<const unsigned char> data, off_t offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int Refused() {
  errno = EIO;
  return -1;
}

}  // namespace

UnsyncedWrites* PowerCutFileIo::cacheOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return nullptr;
  // Keyed by device and inode, so two descriptors of one file share its unsynced writes; the first
  // use makes an empty entry.
  return &cache_[FileId{info.st_dev, info.st_ino}];
}

ssize_t PowerCutFileIo::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  UnsyncedWrites* cache = cacheOf(fd);
  struct stat info {};
  const std::span<unsigned char> bytes(static_cast<unsigned char*>(buffer), size);
  if (cache == nullptr || ::fstat(fd, &info) != 0 || !ReadDisk(fd, bytes, offset)) return -1;
  const std::int64_t length = cache->overlay(offset, bytes, info.st_size);
  // Only what lies before the end counts as read: with a length of 150, 100 bytes asked for at 120
  // give 30, and at 200 give 0.
  return static_cast<ssize_t>(std::clamp<std::int64_t>(length - offset, 0, static_cast<std::int64_t>(size)));
}

ssize_t PowerCutFileIo::pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  UnsyncedWrites* cache = cacheOf(fd);
  if (cache == nullptr) return -1;
  // Asked before the cache is touched, so a refused write leaves no trace; an admitted one stays
  // in the cache until fdatasync().
  if (!cut_.admit()) return Refused();
  cache->write(offset, std::span(static_cast<const unsigned char*>(data), size));
  return static_cast<ssize_t>(size);
}

int PowerCutFileIo::fdatasync(int fd) {
  UnsyncedWrites* cache = cacheOf(fd);
  if (cache == nullptr) return -1;
  // A refused sync flushes nothing, so the file on disk keeps what it had before the call.
  if (!cut_.admit()) return Refused();
  const bool flushed = cache->flush(
      [fd](std::int64_t offset, std::span<const unsigned char> data) { return WriteDisk(fd, data, offset); },
      [fd](std::int64_t length) { return ::ftruncate(fd, length) == 0; });
  // The real sync runs only if the flush worked; otherwise the caller gets -1.
  return flushed ? ::fdatasync(fd) : -1;
}

int PowerCutFileIo::fstat(int fd, struct stat& info) {
  UnsyncedWrites* cache = cacheOf(fd);
  if (cache == nullptr || ::fstat(fd, &info) != 0) return -1;
  // Counts unsynced growth too, so the caller sees the size its own writes gave the file.
  info.st_size = cache->length(info.st_size);
  return 0;
}

}  // namespace kvl::test
