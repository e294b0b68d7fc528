// A PASSIVE checkpoint copies what no reader still needs and never waits for the writer, so
// the program's commits go on beside it; the pages it leaves are copied by the next one.
#include "data/log_checkpointer.h"

#include <utility>

#include "data/sqlite_handles.h"
#include "platform/signal_free_thread.h"

namespace kvl {

LogCheckpointer::LogCheckpointer(std::filesystem::path file)
    : file_(std::move(file)), thread_(StartSignalFreeThread([this] { run(); })) {}

LogCheckpointer::~LogCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LogCheckpointer::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

// A connection that cannot be had checkpoints nothing: the program's own commits still
// checkpoint as SQLite does by itself.
void LogCheckpointer::run() {
  SqliteConnection db;
  const bool open = db.open(file_, SQLITE_OPEN_READWRITE) == SQLITE_OK;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) return;
      requested_ = false;
    }
    if (open) (void)sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

}  // namespace kvl
