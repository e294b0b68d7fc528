// The VFS's callbacks: files that must survive a power cut keep their unsynced writes in an
// UnsyncedWrites per path (shared by every handle of that path, as the page cache is); temporary
// files and the shared-memory calls of WAL go straight to the VFS underneath.
#include "support/power_cut_vfs.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>

#include "support/unsynced_writes.h"

namespace kvl::test {

// The callbacks' shared state. vfs.pAppData and every CutFile hold its address, so it must stay at
// one place for as long as the VFS is registered or a file is open.
struct PowerCutVfs::Disk {
  Disk(PowerCut& c, sqlite3_vfs* r) : cut(c), real(r) {}

  PowerCut& cut;
  sqlite3_vfs* real;
  sqlite3_vfs vfs{};
  // Open files keep pointers to these values. Inserting into a std::map leaves the other elements
  // where they are, so a new path does not disturb them; erasing an entry would leave its handles
  // dangling, which is why entries are emptied by assignment.
  std::map<std::string, UnsyncedWrites> unsynced;  // by full path; entries are never erased
  std::set<std::string> databases;                 // whose -shm a power cut removes
};

namespace {

using Disk = PowerCutVfs::Disk;

// The kinds of file whose contents wait for a sync. A file opened with none of these flags gets no
// cache and is passed through.
constexpr int DurableFiles =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;

// Our part of an open file; the file of the VFS underneath follows it in the same block.
struct CutFile {
  // Must stay the first member: SQLite hands the callbacks a sqlite3_file*, which Cut() casts back
  // to the whole CutFile.
  sqlite3_file base;
  Disk* disk;
  UnsyncedWrites* unsynced;  // none: the file goes straight through
  sqlite3_file* real;
};

CutFile& Cut(sqlite3_file* file) { return *reinterpret_cast<CutFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Cut(file).real; }
const sqlite3_io_methods& RealIo(sqlite3_file* file) { return *Real(file)->pMethods; }
Disk& DiskOf(sqlite3_vfs* vfs) { return *static_cast<Disk*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return DiskOf(vfs).real; }

// Leaves the unsynced writes in Disk, so the next open of the same path still reads them, as it
// would from a page cache.
int Close(sqlite3_file* file) { return RealIo(file).xClose(Real(file)); }

int DiskLength(sqlite3_file* file, sqlite3_int64& length) { return RealIo(file).xFileSize(Real(file), &length); }

// Reads the disk first and then lays the unsynced bytes over the result. A short read is not yet
// an answer, because the missing part may be in memory: with 4096 bytes on the disk and another
// 4096 written after them but not synced, a read of 4096 at offset 4096 comes up short below, yet
// succeeds once overlay gives the length as 8192.
int Read(sqlite3_file* file, void* buffer, int size, sqlite3_int64 offset) {
  UnsyncedWrites* unsynced = Cut(file).unsynced;
  const int rc = RealIo(file).xRead(Real(file), buffer, size, offset);
  if (unsynced == nullptr || (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)) return rc;
  sqlite3_int64 diskLength = 0;
  if (const int sized = DiskLength(file, diskLength); sized != SQLITE_OK) return sized;
  const std::span bytes(static_cast<unsigned char*>(buffer), static_cast<std::size_t>(size));
  const std::int64_t length = unsynced->overlay(offset, bytes, diskLength);
  return offset + size > length ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

// Only memory changes here; the bytes reach the real file in Sync. admit() is asked before the
// cache is touched, so a refused write leaves nothing behind to be read back.
int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
  UnsyncedWrites* unsynced = Cut(file).unsynced;
  if (unsynced == nullptr) return RealIo(file).xWrite(Real(file), data, size, offset);
  if (!Cut(file).disk->cut.admit()) return SQLITE_IOERR_WRITE;
  unsynced->write(offset, std::span(static_cast<const unsigned char*>(data), static_cast<std::size_t>(size)));
  return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 length) {
  UnsyncedWrites* unsynced = Cut(file).unsynced;
  if (unsynced == nullptr) return RealIo(file).xTruncate(Real(file), length);
  if (!Cut(file).disk->cut.admit()) return SQLITE_IOERR_TRUNCATE;
  unsynced->truncate(length);
  return SQLITE_OK;
}

// Sends the cached changes to the real file and only then syncs it; the other way round they would
// not be covered by the sync. admit() is asked once for the whole sync, before anything is
// flushed, so a refusal leaves the disk as it was. If a flush step fails, the real sync is not
// attempted.
int Sync(sqlite3_file* file, int flags) {
  UnsyncedWrites* unsynced = Cut(file).unsynced;
  if (unsynced != nullptr) {
    if (!Cut(file).disk->cut.admit()) return SQLITE_IOERR_FSYNC;
    sqlite3_file* real = Real(file);
    const bool flushed = unsynced->flush(
        [real](std::int64_t offset, std::span<const unsigned char> data) {
          return real->pMethods->xWrite(real, data.data(), static_cast<int>(data.size()), offset) == SQLITE_OK;
        },
        [real](std::int64_t length) { return real->pMethods->xTruncate(real, length) == SQLITE_OK; });
    if (!flushed) return SQLITE_IOERR_WRITE;
  }
  return RealIo(file).xSync(Real(file), flags);
}

// A size hint would let the VFS underneath grow the file on the disk behind the cache's back;
// it is only a hint, so it is taken and dropped.
int FileControl(sqlite3_file* file, int op, void* arg) {
  if (op == SQLITE_FCNTL_SIZE_HINT && Cut(file).unsynced != nullptr) return SQLITE_OK;
  return RealIo(file).xFileControl(Real(file), op, arg);
}

// The length SQLite sees must count unsynced growth and truncation, or a file extended only in
// memory would seem to end where the disk's copy does.
int FileSize(sqlite3_file* file, sqlite3_int64* length) {
  const int rc = DiskLength(file, *length);
  if (rc == SQLITE_OK && Cut(file).unsynced != nullptr) *length = Cut(file).unsynced->length(*length);
  return rc;
}

// The order is fixed by sqlite3_io_methods. Version 2 covers the entries up to the shared-memory
// calls; the two null ones at the end are the memory-mapping calls, which SQLite uses only from
// version 3 on.
const sqlite3_io_methods CutMethods = {
    2,  // no xFetch: a memory-mapped read would pass the unsynced writes by
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    [](sqlite3_file* f, int lock) { return RealIo(f).xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return RealIo(f).xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return RealIo(f).xCheckReservedLock(Real(f), out); },
    FileControl,
    [](sqlite3_file* f) { return RealIo(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return RealIo(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
      return RealIo(f).xShmMap(Real(f), page, pageSize, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return RealIo(f).xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { RealIo(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return RealIo(f).xShmUnmap(Real(f), deleteFlag); },
    nullptr,
    nullptr,
};

// SQLite calls xClose after a failed xOpen if pMethods is set. It is therefore null from the start
// and set only on success, and a failure closes the real file here instead.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  Disk& disk = DiskOf(vfs);
  CutFile& cut = Cut(file);
  cut.base.pMethods = nullptr;
  cut.disk = &disk;
  cut.unsynced = nullptr;
  // SQLite allocates szOsFile bytes for each file; FillVfs asks for enough to hold a CutFile and,
  // right behind it, the real VFS's own structure.
  cut.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(CutFile));
  const int rc = disk.real->xOpen(disk.real, name, cut.real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (cut.real->pMethods != nullptr) cut.real->pMethods->xClose(cut.real);
    return rc;
  }
  // SQLite passes a null name for some temporary files, and a null must not reach the std::string
  // key.
  if (name != nullptr && (flags & DurableFiles) != 0) {
    // The first open of a path creates its entry and later ones find it, so two connections to one
    // database see each other's unsynced writes.
    cut.unsynced = &disk.unsynced[name];
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) disk.databases.insert(name);
  }
  cut.base.pMethods = &CutMethods;
  return SQLITE_OK;
}

// The directory is taken to be on the disk at once; only file contents wait for a sync.
int Delete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
  Disk& disk = DiskOf(vfs);
  if (disk.cut.happened()) return SQLITE_IOERR_DELETE;
  // Without this, a journal created again under the same name would show the deleted one's
  // unsynced bytes.
  if (auto it = disk.unsynced.find(name); it != disk.unsynced.end()) it->second = UnsyncedWrites{};
  return disk.real->xDelete(disk.real, name, syncDirectory);
}

void FillVfs(Disk& disk) {
  sqlite3_vfs& v = disk.vfs;
  v.iVersion = 3;
  v.szOsFile = static_cast<int>(sizeof(CutFile)) + disk.real->szOsFile;
  v.mxPathname = disk.real->mxPathname;
  v.zName = "power-cut";
  v.pAppData = &disk;
  v.xOpen = Open;
  v.xDelete = Delete;
  // This and the forwarding entries below pass the real VFS as the first argument, not ours, since
  // its functions expect their own structure there.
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

// The default VFS is looked up before ours is registered; afterwards the lookup would return ours,
// and it would forward to itself.
PowerCutVfs::PowerCutVfs(PowerCut& cut) : disk_(std::make_unique<Disk>(cut, sqlite3_vfs_find(nullptr))) {
  FillVfs(*disk_);
  sqlite3_vfs_register(&disk_->vfs, 1);
}

// Connections opened through this VFS must be closed by now, because their files point into disk_.
// Registering the real VFS again with 1 only makes it the default.
PowerCutVfs::~PowerCutVfs() {
  sqlite3_vfs_unregister(&disk_->vfs);
  sqlite3_vfs_register(disk_->real, 1);
}

void PowerCutVfs::loseUnsyncedWrites() {
  for (auto& [path, unsynced] : disk_->unsynced) unsynced = UnsyncedWrites{};
  // Removed directly, since Delete refuses once the cut has happened. A -shm file that does not
  // exist is no error to remove().
  for (const std::string& database : disk_->databases) std::filesystem::remove(database + "-shm");
}

}  // namespace kvl::test
