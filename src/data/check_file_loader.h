// The check files read once at start on a thread of their own, so that a 40,000-line file
// never holds up the first screen; the partial-call search uses them once both are read.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>

#include "data/call_list.h"
#include "data/check_files.h"
#include "data/kvl_ini.h"
#include "platform/worker.h"

namespace kvl {

struct CheckLists {
  CallList scp;
  CallHistory history;
};

class CheckFileLoader {
 public:
  // Hears, on the loading thread, why a file was not read.
  using Tell = std::function<void(std::string text)>;

  CheckFileLoader() = default;
  // Waits for a load still running.
  ~CheckFileLoader() = default;
  CheckFileLoader(const CheckFileLoader&) = delete;
  CheckFileLoader& operator=(const CheckFileLoader&) = delete;

  void start(const CheckSettings& settings, Tell tell);
  // The lists once they are read; nothing while they are read or when none was asked for.
  // Never waits.
  const CheckLists* lists();

 private:
  std::future<CheckLists> loading_;
  std::optional<CheckLists> lists_;
  Worker reader_;
};

}  // namespace kvl
