// An SQLite VFS over the default one whose disk loses power: the writes to a database, its
// journal and its WAL stay in memory (and are read back from there) until the file is synced,
// and a power cut forgets them. While it lives it is the default VFS, so every connection
// opened meanwhile, the program's own included, goes through it.
#pragma once

#include <memory>

#include "support/power_cut.h"

namespace kvl::test {

class PowerCutVfs {
 public:
  explicit PowerCutVfs(PowerCut& cut);
  ~PowerCutVfs();  // the VFS it wraps is the default again
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  // The power goes: every write not yet synced is lost, and the shared-memory files, which
  // are memory and not disk, are gone with it.
  void loseUnsyncedWrites();

  struct Disk;  // what the VFS's callbacks share

 private:
  std::unique_ptr<Disk> disk_;
};

}  // namespace kvl::test
