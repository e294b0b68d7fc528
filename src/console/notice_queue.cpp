// One notice per field setup: the operator reads each before the next one replaces it.
#include "console/notice_queue.h"

#include <utility>

namespace kvl {
namespace {

constexpr int NoticeRow = 24;
constexpr std::size_t NoticeWidth = 79;  // column 80 of row 24 stays as it is

}  // namespace

void NoticeQueue::post(std::string text) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(text));
}

std::optional<std::string> NoticeQueue::takeOldest() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return std::nullopt;
  std::string oldest = std::move(waiting_.front());
  waiting_.pop_front();
  return oldest;
}

void ShowWaitingNotice(Screen& screen, NoticeQueue& notices) {
  std::optional<std::string> notice = notices.takeOldest();
  if (!notice) return;
  const int fg = screen.fg(), bg = screen.bg();
  const int row = screen.cursorRow(), col = screen.cursorCol();
  notice->resize(NoticeWidth, ' ');
  screen.setColors(15, 0);
  screen.printAt(NoticeRow, 1, *notice);
  screen.setColors(fg, bg);
  screen.moveTo(row, col);
}

}  // namespace kvl
