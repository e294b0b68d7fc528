// A file that cannot be read costs only its own calls: the other is read all the same.
#include "data/check_file_loader.h"

#include <chrono>
#include <memory>
#include <utility>

namespace kvl {
namespace {

CheckLists ReadCheckLists(const CheckSettings& settings, const CheckFileLoader::Tell& tell) {
  CheckLists lists;
  if (settings.scp) {
    if (Status read = ReadScpFile(*settings.scp, lists.scp); !read) {
      lists.scp.clear();
      tell("Check file not read: " + read.message());
    }
  }
  if (settings.history) {
    if (Status read = ReadCallHistory(*settings.history, lists.history); !read) {
      lists.history = CallHistory{};
      tell("Check file not read: " + read.message());
    }
  }
  return lists;
}

}  // namespace

void CheckFileLoader::start(const CheckSettings& settings, Tell tell) {
  // A worker's body is copied, and a task is not: it is shared.
  auto read = std::make_shared<std::packaged_task<CheckLists()>>(
      [settings, tell = std::move(tell)] { return ReadCheckLists(settings, tell); });
  loading_ = read->get_future();
  reader_ = Worker("kvl-check-files", [read](const std::stop_token&) { (*read)(); });
}

const CheckLists* CheckFileLoader::lists() {
  if (!lists_ && loading_.valid() && loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    lists_ = loading_.get();
  }
  return lists_ ? &*lists_ : nullptr;
}

}  // namespace kvl
