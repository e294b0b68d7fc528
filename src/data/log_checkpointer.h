// Moves the committed pages of KVL.MDB-wal into KVL.MDB on a thread of its own, with a
// connection of its own, so the syncs of a checkpoint never hold the program's loop. Asked
// after each slice of a catch-up, which writes thousands of pages without one.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stop_token>

#include "platform/worker.h"

namespace kvl {

class LogCheckpointer {
 public:
  explicit LogCheckpointer(std::filesystem::path file);
  // Waits for a checkpoint under way to end.
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  // One checkpoint soon; asks made while one runs give one more after it.
  void request();

 private:
  void run(const std::stop_token& stop);

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool requested_ = false;
  Worker thread_;
};

}  // namespace kvl
