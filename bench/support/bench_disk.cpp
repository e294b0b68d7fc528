/*
 * Times a small synced write and picks the directory the benchmarks work in, telling whether it
 * lies in memory, where a sync costs next to nothing.
 */
#include "support/bench_disk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>

namespace kvl::test {

FsyncYardstick::FsyncYardstick(const std::string& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT, 0644)) {}

FsyncYardstick::~FsyncYardstick() {
  if (fd_ >= 0) ::close(fd_);
}

// Rewrites the same block at offset 0, so the file never grows past 4 KiB. A short write counts as
// a failure.
std::optional<FsyncYardstick::Clock::duration> FsyncYardstick::measure() {
  const Clock::time_point start = Clock::now();
  if (fd_ < 0 || ::pwrite(fd_, block_.data(), block_.size(), 0) != static_cast<ssize_t>(block_.size()) ||
      ::fsync(fd_) != 0) {
    return std::nullopt;
  }
  return Clock::now() - start;
}

// An empty KVL_BENCH_DIR counts as unset. If the running binary's path cannot be resolved, argv0's
// directory is used.
std::filesystem::path BenchDirectory(const char* argv0) {
  if (const char* chosen = std::getenv("KVL_BENCH_DIR"); chosen != nullptr && *chosen != '\0') return chosen;
  std::error_code ignored;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ignored);
  return self.empty() ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

bool IsRamDisk(const std::filesystem::path& directory) {
  struct statfs fs {};
  return ::statfs(directory.c_str(), &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

}  // namespace kvl::test
