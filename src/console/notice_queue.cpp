// One notice per field setup: the operator reads each before the next one replaces it.
#include "console/notice_queue.h"

#include <utility>

namespace kvl {
namespace {

constexpr int NoticeRow = 24;
constexpr std::size_t NoticeWidth = 79;  // column 80 of row 24 stays as it is

void PrintKeepingColorsAndCursor(Screen& screen, int fg, const std::string& text) {
  const int oldFg = screen.fg(), oldBg = screen.bg();
  const int row = screen.cursorRow(), col = screen.cursorCol();
  screen.setColors(fg, 0);
  screen.printAt(NoticeRow, 1, text);
  screen.setColors(oldFg, oldBg);
  screen.moveTo(row, col);
}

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

bool ShowWaitingNotice(Screen& screen, NoticeQueue& notices) {
  std::optional<std::string> notice = notices.takeOldest();
  if (!notice) return false;
  notice->resize(NoticeWidth, ' ');
  PrintKeepingColorsAndCursor(screen, 15, *notice);
  return true;
}

void ClearNoticeRow(Screen& screen) { PrintKeepingColorsAndCursor(screen, 7, std::string(NoticeWidth, ' ')); }

}  // namespace kvl
