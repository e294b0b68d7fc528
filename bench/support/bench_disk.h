// Where a benchmark keeps its files, and the cost of one durable write there: the yardstick
// a store of a QSO is measured against.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace kvl::test {

// One 4 KiB write and fsync in the log's directory: the yardstick for a durable store.
class FsyncYardstick {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FsyncYardstick(const std::string& file);
  ~FsyncYardstick();
  FsyncYardstick(const FsyncYardstick&) = delete;
  FsyncYardstick& operator=(const FsyncYardstick&) = delete;

  // The time of one write and sync, or nothing when the disk refused.
  std::optional<Clock::duration> measure();

 private:
  int fd_;
  std::string block_ = std::string(4096, 'x');
};

// Where the benchmark's temporary directories go: $KVL_BENCH_DIR, or beside the benchmark in
// the build tree, a real disk whatever /tmp is (a RAM disk would make every sync free).
std::filesystem::path BenchDirectory(const char* argv0);
bool IsRamDisk(const std::filesystem::path& directory);

}  // namespace kvl::test
