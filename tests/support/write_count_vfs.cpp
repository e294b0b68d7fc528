// Every call goes to the VFS underneath; a write and a sync are added to the file's count
// first. Files are told apart by their full path, so the -journal, -wal and the temporary
// copies beside a database count for their directory too.
#include "support/write_count_vfs.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

namespace kvl::test {

// Wraps SQLite's default VFS and tallies what is written and synced per file name. The constructor
// registers a VFS whose pAppData points at the shared Counts; Open finds it there, places the real
// file behind our own header and ties the header to the name's tally. From then on SQLite calls
// CountedMethods, where Write and Sync add to the tally and the rest only pass the call on. The
// mutex guards the map and its numbers. SQLite and the open files hold plain pointers into Counts,
// so connections must be closed before the WriteCountVfs goes.
struct WriteCountVfs::Counts {
  explicit Counts(sqlite3_vfs* r) : real(r) {}

  sqlite3_vfs* real;
  sqlite3_vfs vfs{};
  mutable std::mutex mutex;  // the backup's worker writes while the benchmark reads
  // Entries stay after a file is closed or deleted, so its writes still count; opening the same
  // name again adds to the same entry.
  std::map<std::string, DiskWrites> byFile;
};

namespace {

using Counts = WriteCountVfs::Counts;

// Our part of an open file; the file of the VFS underneath follows it in the same block.
struct CountedFile {
  // Must stay the first member: SQLite knows only a sqlite3_file pointer, and Counted() casts that
  // back to the whole struct.
  sqlite3_file base;
  Counts* counts;
  DiskWrites* writes;  // none for a file without a name
  sqlite3_file* real;
};

CountedFile& Counted(sqlite3_file* file) { return *reinterpret_cast<CountedFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Counted(file).real; }
const sqlite3_io_methods& RealIo(sqlite3_file* file) { return *Real(file)->pMethods; }
Counts& CountsOf(sqlite3_vfs* vfs) { return *static_cast<Counts*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return CountsOf(vfs).real; }

// Many connections may write from different threads, so the numbers change only under the lock.
// `writes` itself needs none, being set once in Open before SQLite can use the file.
void Add(sqlite3_file* file, std::int64_t bytes, std::int64_t syncs) {
  CountedFile& counted = Counted(file);
  if (counted.writes == nullptr) return;
  std::lock_guard lock(counted.counts->mutex);
  counted.writes->bytes += bytes;
  counted.writes->syncs += syncs;
}

// Counts what is asked for, not what ends up on the disk: the same 4096-byte page written twice
// adds 8192, and a write that fails counts too.
int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
  Add(file, size, 0);
  return RealIo(file).xWrite(Real(file), data, size, offset);
}

int Sync(sqlite3_file* file, int flags) {
  Add(file, 0, 1);
  return RealIo(file).xSync(Real(file), flags);
}

// The entries follow the order of the fields in sqlite3_io_methods, so none may be moved. The
// leading 3 tells SQLite that the shared memory and the fetch methods are there as well.
const sqlite3_io_methods CountedMethods = {
    3,
    [](sqlite3_file* f) { return RealIo(f).xClose(Real(f)); },
    [](sqlite3_file* f, void* out, int size, sqlite3_int64 offset) {
      return RealIo(f).xRead(Real(f), out, size, offset);
    },
    Write,
    [](sqlite3_file* f, sqlite3_int64 length) { return RealIo(f).xTruncate(Real(f), length); },
    Sync,
    [](sqlite3_file* f, sqlite3_int64* length) { return RealIo(f).xFileSize(Real(f), length); },
    [](sqlite3_file* f, int lock) { return RealIo(f).xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return RealIo(f).xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return RealIo(f).xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return RealIo(f).xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return RealIo(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return RealIo(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
      // SQLite works on the mapped memory directly, so changes to the WAL index never pass through
      // Write and are not counted.
      return RealIo(f).xShmMap(Real(f), page, pageSize, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return RealIo(f).xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { RealIo(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return RealIo(f).xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 offset, int size, void** out) {
      // Our table claims version 3 whatever the real file offers. Below that version xFetch does
      // not exist there, and a null page with SQLITE_OK makes SQLite fall back to xRead.
      return RealIo(f).iVersion >= 3 ? RealIo(f).xFetch(Real(f), offset, size, out) : (*out = nullptr, SQLITE_OK);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return RealIo(f).iVersion >= 3 ? RealIo(f).xUnfetch(Real(f), offset, page) : SQLITE_OK;
    },
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  Counts& counts = CountsOf(vfs);
  CountedFile& counted = Counted(file);
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Null until the
  // end keeps it from closing a file that never opened.
  counted.base.pMethods = nullptr;
  counted.counts = &counts;
  counted.writes = nullptr;
  // With 8-byte pointers the header takes 32 bytes, so the real file begins at byte 32 of the
  // block SQLite allocated.
  counted.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(CountedFile));
  // The name goes on as the very pointer SQLite gave, since a VFS may look up URI parameters
  // through it, which a copy would not carry.
  const int rc = counts.real->xOpen(counts.real, name, counted.real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // The real VFS may set its methods although its open failed. SQLite sees only our null
    // pMethods, so the closing has to happen here.
    if (counted.real->pMethods != nullptr) counted.real->pMethods->xClose(counted.real);
    return rc;
  }
  if (name != nullptr) {
    std::lock_guard lock(counts.mutex);
    counted.writes = &counts.byFile[name];  // map nodes stay where they are
  }
  counted.base.pMethods = &CountedMethods;
  return SQLITE_OK;
}

void FillVfs(Counts& counts) {
  sqlite3_vfs& v = counts.vfs;
  v.iVersion = 3;
  // SQLite allocates this many bytes for each file it opens, so it must cover our header and the
  // real file: 32 and 100 would give 132.
  v.szOsFile = static_cast<int>(sizeof(CountedFile)) + counts.real->szOsFile;
  v.mxPathname = counts.real->mxPathname;
  v.zName = "write-count";
  v.pAppData = &counts;
  v.xOpen = Open;
  v.xDelete = [](sqlite3_vfs* vfs, const char* name, int syncDirectory) {
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDirectory);
  };
  v.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
  };
  v.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
  };
  v.xDlOpen = [](sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); };
  v.xDlError = [](sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); };
  v.xDlSym = [](sqlite3_vfs* vfs, void* library, const char* symbol) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), library, symbol);
  };
  v.xDlClose = [](sqlite3_vfs* vfs, void* library) { RealVfs(vfs)->xDlClose(RealVfs(vfs), library); };
  v.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
  };
  v.xSleep = [](sqlite3_vfs* vfs, int microseconds) { return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds); };
  v.xCurrentTime = [](sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); };
  v.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
  };
  v.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* out) {
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
  };
  v.xSetSystemCall = [](sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return RealVfs(vfs)->xSetSystemCall(RealVfs(vfs), name, call);
  };
  v.xGetSystemCall = [](sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xGetSystemCall(RealVfs(vfs), name);
  };
  v.xNextSystemCall = [](sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xNextSystemCall(RealVfs(vfs), name);
  };
}

}  // namespace

WriteCountVfs::WriteCountVfs() : counts_(std::make_unique<Counts>(sqlite3_vfs_find(nullptr))) {
  // The fields must be filled before the VFS is registered, because from then on any thread's
  // sqlite3_open may use it.
  FillVfs(*counts_);
  sqlite3_vfs_register(&counts_->vfs, 1);
}

WriteCountVfs::~WriteCountVfs() {
  sqlite3_vfs_unregister(&counts_->vfs);
  // Unregistering the default leaves SQLite to pick any other VFS, so the real one is registered
  // again to make it the default.
  sqlite3_vfs_register(counts_->real, 1);
}

DiskWrites WriteCountVfs::in(const std::filesystem::path& directory) const {
  // Both sides are resolved the same way, so a directory reached through a symbolic link still
  // matches, and a path that no longer exists does not fail.
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(directory);
  DiskWrites total;
  std::lock_guard lock(counts_->mutex);
  for (const auto& [file, writes] : counts_->byFile) {
    // Only the immediate parent is compared: /a/b/log.db-wal counts for /a/b, but not for /a.
    if (std::filesystem::weakly_canonical(std::filesystem::path(file).parent_path()) != wanted) continue;
    total.bytes += writes.bytes;
    total.syncs += writes.syncs;
  }
  return total;
}

}  // namespace kvl::test
