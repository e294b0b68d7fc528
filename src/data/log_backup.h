// The second copy of the log, kept in another directory (another disk) and brought up to date
// by a worker thread after every stored QSO, so that the entry line never waits for it.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/status.h"
#include "platform/worker.h"

namespace kvl {

class LogBackup {
 public:
  // Hears, on the worker thread, that copies cannot be written: once, and again only after a
  // copy has been written since.
  using Tell = std::function<void(std::string text)>;

  LogBackup() = default;
  // A copy that was asked for is still made before the worker stops.
  ~LogBackup();
  LogBackup(const LogBackup&) = delete;
  LogBackup& operator=(const LogBackup&) = delete;

  // Starts the worker that writes copies into `directory`; without it every call does nothing.
  void start(const std::filesystem::path& directory, Tell tell);
  bool started() const { return worker_.running(); }
  // The copy itself, <directory>/KVL.MDB.
  std::filesystem::path copyFile() const;

  // Asks for a copy of the log and returns at once. Asked while a copy runs, it means one
  // more copy after that one, however often it is asked.
  void requestCopy(const std::filesystem::path& log);
  // Returns once no copy is asked for or running.
  void waitUntilIdle();
  // Brings the copy up to date with `log` and moves it aside as KVL.MDB.1 (or the first free
  // number), so that the copies of a new log do not overwrite the old one's, even when that
  // last update failed. A KVL.MDB that is not this log's copy (refused) stays where it is.
  Status keepLastCopy(const std::filesystem::path& log);

 private:
  void run(const std::stop_token& stop);
  // True when the KVL.MDB in the directory is this log's copy (up to date when it worked).
  bool copy(const std::filesystem::path& log);

  std::filesystem::path directory_;
  Tell tell_;
  bool failing_ = false;  // touched by the worker only

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<std::filesystem::path> wanted_;
  bool copying_ = false;
  bool ownCopyThere_ = false;
  Worker worker_;
};

}  // namespace kvl
