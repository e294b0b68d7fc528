// An SQLite VFS over the default one that counts, per file, the bytes written and the syncs,
// so a benchmark can say what a piece of work costs the disk under a directory. While it lives
// it is the default VFS, so every connection opened meanwhile goes through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kvl::test {

struct DiskWrites {
  std::int64_t bytes = 0;
  std::int64_t syncs = 0;
};

class WriteCountVfs {
 public:
  WriteCountVfs();
  ~WriteCountVfs();  // the VFS it wraps is the default again
  WriteCountVfs(const WriteCountVfs&) = delete;
  WriteCountVfs& operator=(const WriteCountVfs&) = delete;

  // Everything written so far to the files whose full path lies under `directory` (directly
  // in it, not in a folder below it).
  DiskWrites in(const std::filesystem::path& directory) const;

  struct Counts;  // what the VFS's callbacks share

 private:
  std::unique_ptr<Counts> counts_;
};

}  // namespace kvl::test
