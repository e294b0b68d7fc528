// A PASSIVE checkpoint copies what no reader still needs and never waits for the writer, so
// the program's commits go on beside it; the pages it leaves are copied by the next one.
#include "data/log_checkpointer.h"

#include <utility>

#include "data/sqlite_handles.h"

namespace kvl {

LogCheckpointer::LogCheckpointer(std::filesystem::path file)
    : file_(std::move(file)), thread_("kvl-checkpoint", [this](const std::stop_token& stop) { run(stop); }) {}

// The worker, the last member, is stopped and waited for first.
LogCheckpointer::~LogCheckpointer() = default;

void LogCheckpointer::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

// A connection that cannot be had checkpoints nothing: the program's own commits still
// checkpoint as SQLite does by itself.
void LogCheckpointer::run(const std::stop_token& stop) {
  SqliteConnection db;
  const bool open = db.open(file_, SQLITE_OPEN_READWRITE) == SQLITE_OK;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, stop, [this] { return requested_; });
      if (stop.stop_requested()) return;
      requested_ = false;
    }
    if (open) (void)sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

}  // namespace kvl
