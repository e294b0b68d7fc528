// One notice per field setup: the operator reads each before the next one replaces it.
#include "station/notice_queue.h"

#include <utility>

#include "platform/screen.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

// Carries texts from background threads to row 24, which the main thread draws. Posting puts a
// text in a queue guarded by a mutex; showing takes the oldest one out, so from then on it exists
// on the screen alone. That is why withdrawing looks both in the queue and on the row. Drawing
// goes through one helper that restores colours and cursor, so a field being read is not
// disturbed.
void PrintKeepingColorsAndCursor(Screen& screen, int fg, const std::string& text, int fromCol = 1) {
  const int oldFg = screen.fg(), oldBg = screen.bg();
  const int row = screen.cursorRow(), col = screen.cursorCol();
  screen.setColors(fg, Colour::Black);
  screen.printAt(MessageLineRow, fromCol, text);
  screen.setColors(oldFg, oldBg);
  screen.moveTo(row, col);
}

}  // namespace

void NoticeQueue::post(std::string text) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(text));
}

// Returns nothing at once when the queue is empty, so the main thread never waits for news.
std::optional<std::string> NoticeQueue::takeOldest() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return std::nullopt;
  std::string oldest = std::move(waiting_.front());
  waiting_.pop_front();
  return oldest;
}

void NoticeQueue::withdraw(const std::string& text) {
  std::lock_guard lock(mutex_);
  std::erase(waiting_, text);
}

bool ShowWaitingNotice(Screen& screen, NoticeQueue& notices) {
  std::optional<std::string> notice = notices.takeOldest();
  if (!notice) return false;
  return ShowOnNoticeRow(screen, std::move(*notice));
}

bool ShowOnNoticeRow(Screen& screen, std::string text) {
  // Pads or cuts to the row's width, so no tail of a longer text remains.
  text.resize(MessageLineWidth, ' ');
  PrintKeepingColorsAndCursor(screen, Colour::White, text);
  return true;
}

void ClearNoticeRow(Screen& screen, int fromCol) {
  // A start beyond the row's end gives a width of 0 or less and draws nothing.
  const int width = static_cast<int>(MessageLineWidth) - fromCol + 1;
  if (width > 0)
    PrintKeepingColorsAndCursor(screen, Colour::LightGray, std::string(static_cast<std::size_t>(width), ' '), fromCol);
}

void WithdrawNotice(Screen& screen, NoticeQueue& notices, const std::string& text) {
  notices.withdraw(text);
  std::string shown = text;
  // Given the same width as when it was shown, or the comparison would fail.
  shown.resize(MessageLineWidth, ' ');
  if (screen.text(MessageLineRow, 1, MessageLineWidth) == shown) ClearNoticeRow(screen);
}

}  // namespace kvl
