// A RecordFile's calls through a page cache that a power cut empties: writes stay in memory
// (and are read back from there) until the file is synced; from the cut on, every write and
// sync fails with EIO.
#pragma once

#include <sys/types.h>

#include <map>
#include <utility>

#include "platform/record_file_io.h"
#include "support/power_cut.h"
#include "support/unsynced_writes.h"

namespace kvl::test {

class PowerCutFileIo final : public RecordFileIo {
 public:
  explicit PowerCutFileIo(PowerCut& cut) : cut_(cut) {}

  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override;
  int fdatasync(int fd) override;
  int fstat(int fd, struct stat& info) override;

  // The power goes: what was never synced is gone.
  void loseUnsyncedWrites() { cache_.clear(); }

 private:
  // Every descriptor of one file shares its cache, as the kernel's page cache does.
  using FileId = std::pair<dev_t, ino_t>;
  UnsyncedWrites* cacheOf(int fd);

  PowerCut& cut_;
  std::map<FileId, UnsyncedWrites> cache_;
};

}  // namespace kvl::test
