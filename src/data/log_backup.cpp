// The first copy goes through SQLite's online backup from a read connection of its own into a
// fresh file, which takes the copy's place only when it is complete and on disk; each later
// one brings that copy up to date in one transaction of its own (log_copy_update): the backup
// is always one whole, consistent database.
#include "data/log_backup.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "data/log_backup_target.h"
#include "data/log_copy_update.h"
#include "data/sqlite_handles.h"
#include "platform/directory_sync.h"
#include "platform/file_replace.h"

namespace kvl {
namespace {

constexpr const char* CopyName = "KVL.MDB";
constexpr const char* UnfinishedName = "KVL.MDB.new";
// The store's own commits hold the log only for the moment of a write.
constexpr int BusyTimeoutMs = 2000;

Status SqliteFailure(const std::filesystem::path& file, const SqliteConnection& db) {
  return Status::Failure(CodeOfSqlite(db.errorCode()), file.string() + ": " + db.errorText());
}

// A file left by a copy that was cut short is no use to anyone, and a journal of it must not
// be played back into the next one.
void RemoveUnfinished(const std::filesystem::path& unfinished) {
  std::error_code ignored;
  for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
    std::filesystem::remove(unfinished.string() + suffix, ignored);
  }
}

// One pass of sqlite3_backup_step copies every page inside one read transaction, so the
// copy is the log as of one commit; the writer is not held up by it in WAL mode.
Status BackUpInto(const std::filesystem::path& log, const std::filesystem::path& unfinished) {
  SqliteConnection source;
  if (source.open(log, SQLITE_OPEN_READONLY) != SQLITE_OK) return SqliteFailure(log, source);
  sqlite3_busy_timeout(source.get(), BusyTimeoutMs);
  SqliteConnection copy;
  if (copy.open(unfinished, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
    return SqliteFailure(unfinished, copy);
  }
  sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
  if (backup == nullptr) return SqliteFailure(unfinished, copy);
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE) {
    return Status::Failure(CodeOfSqlite(stepped), unfinished.string() + ": " + sqlite3_errstr(stepped));
  }
  if (finished != SQLITE_OK) return SqliteFailure(unfinished, copy);
  // The pages carry the log's WAL mode; the copy is a single file instead, so that it opens
  // from a read-only medium and nothing beside it can go missing.
  if (copy.execute("PRAGMA journal_mode=DELETE") != SQLITE_OK) return SqliteFailure(unfinished, copy);
  return Status::Ok();
}

// The copy bears the log's own name, so in the log's directory it would take the live log's place.
bool IsTheLogsDirectory(const std::filesystem::path& log, const std::filesystem::path& directory) {
  std::error_code error;
  return std::filesystem::equivalent(log.parent_path(), directory, error);
}

Status WriteWholeCopy(const std::filesystem::path& log, const std::filesystem::path& directory) {
  const std::filesystem::path unfinished = directory / UnfinishedName;
  RemoveUnfinished(unfinished);
  Status written = BackUpInto(log, unfinished);
  if (written) written = ReplaceFileDurably(unfinished, directory / CopyName);
  if (!written) RemoveUnfinished(unfinished);
  return written;
}

struct CopyResult {
  Status written;
  bool ownCopyThere;  // the KVL.MDB in the directory is this log's copy, up to date or not
};

// A copy replaces nothing but this log's earlier copy, which it brings up to date change by
// change; a whole copy is written where the directory holds none, or one that cannot follow.
CopyResult WriteCopy(const std::filesystem::path& log, const std::filesystem::path& directory) {
  if (IsTheLogsDirectory(log, directory)) {
    return {Status::Failure(Status::Code::Invalid, directory.string() + " is the log's own directory"), false};
  }
  if (std::optional<std::string> foreign = ForeignFilesIn(directory))
    return {Status::Failure(Status::Code::Refused, *foreign), false};
  const std::filesystem::path copy = directory / CopyName;
  std::error_code error;
  if (!std::filesystem::exists(copy, error)) {
    Status written = WriteWholeCopy(log, directory);
    const bool ownCopyThere = written.ok();
    return {std::move(written), ownCopyThere};
  }
  const CopyUpdate update = UpdateCopy(log, copy);
  switch (update.outcome) {
    case CopyUpdate::Outcome::Updated:
      return {Status::Ok(), true};
    case CopyUpdate::Outcome::NotThisLogs:
      return {Status::Failure(Status::Code::Refused, update.reason), false};
    case CopyUpdate::Outcome::Failed:
      return {Status::Failure(Status::Code::Io, update.reason), false};
    case CopyUpdate::Outcome::NeedsWhole:
      return {WriteWholeCopy(log, directory), true};
  }
  return {Status::Ok(), true};
}

std::filesystem::path FirstFreeKeepName(const std::filesystem::path& copy) {
  std::error_code ignored;
  for (int n = 1;; ++n) {
    std::filesystem::path name = copy;
    name += "." + std::to_string(n);
    if (!std::filesystem::exists(name, ignored)) return name;
  }
}

}  // namespace

// The worker, the last member, is stopped and waited for first.
LogBackup::~LogBackup() = default;

void LogBackup::start(const std::filesystem::path& directory, Tell tell) {
  if (started()) return;
  directory_ = directory;
  tell_ = std::move(tell);
  worker_ = Worker("kvl-backup", [this](const std::stop_token& stop) { run(stop); });
}

std::filesystem::path LogBackup::copyFile() const { return directory_ / CopyName; }

void LogBackup::requestCopy(const std::filesystem::path& log) {
  if (!started()) return;
  {
    std::lock_guard lock(mutex_);
    wanted_ = log;
  }
  changed_.notify_all();
}

void LogBackup::waitUntilIdle() {
  if (!started()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !wanted_ && !copying_; });
}

Status LogBackup::keepLastCopy(const std::filesystem::path& log) {
  if (!started() || IsTheLogsDirectory(log, directory_)) return Status::Ok();
  std::error_code error;
  if (std::filesystem::exists(log, error)) requestCopy(log);
  waitUntilIdle();
  {
    // A directory refused as another's keeps its KVL.MDB where it is.
    std::lock_guard lock(mutex_);
    if (!ownCopyThere_) return Status::Ok();
  }
  const std::filesystem::path copy = copyFile();
  if (!std::filesystem::exists(copy, error)) return Status::Ok();
  const std::filesystem::path kept = FirstFreeKeepName(copy);
  std::filesystem::rename(copy, kept, error);
  if (error)
    return Status::Failure(CodeOfErrno(error.value()),
                           copy.string() + " as " + kept.filename().string() + ": " + error.message());
  SyncDirectoryOf(kept);
  return Status::Ok();
}

void LogBackup::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, stop, [this] { return wanted_.has_value(); });
    if (!wanted_) return;
    const std::filesystem::path log = *std::exchange(wanted_, std::nullopt);
    copying_ = true;
    lock.unlock();
    const bool ownCopyThere = copy(log);
    lock.lock();
    ownCopyThere_ = ownCopyThere;
    copying_ = false;
    changed_.notify_all();
  }
}

bool LogBackup::copy(const std::filesystem::path& log) {
  const CopyResult result = WriteCopy(log, directory_);
  const Status& written = result.written;
  if (!written && !failing_ && tell_) tell_("Backup not written: " + written.message());
  failing_ = !written;
  return result.ownCopyThere;
}

}  // namespace kvl
