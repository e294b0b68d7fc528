// News from the background (the backup, later the radio and the shared log) for row 24. A
// notice never waits for a key: it shows at the next field setup and stays until the row is
// next cleared.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kvl {

class Screen;

class NoticeQueue {
 public:
  // Safe from any thread; the screen is touched by the main thread only, when it shows them.
  void post(std::string text);
  std::optional<std::string> takeOldest();
  // Drops every waiting copy of `text`, which is no longer so.
  void withdraw(const std::string& text);

 private:
  std::mutex mutex_;
  std::deque<std::string> waiting_;
};

// Puts the oldest waiting notice on row 24 and leaves the colours and the cursor as they
// were, so the field being set up goes on as if nothing had been drawn. True when it did.
bool ShowWaitingNotice(Screen& screen, NoticeQueue& notices);
// Puts `text` on row 24 as a notice shows, for news that is not queued (it stands only while
// it is so). True, as ShowWaitingNotice's.
bool ShowOnNoticeRow(Screen& screen, std::string text);
// Blanks row 24 the same way, from `fromCol` on, for a screen that must not hand a shown
// notice on.
void ClearNoticeRow(Screen& screen, int fromCol = 1);
// Takes back a notice that is no longer so: waiting, it never shows; on row 24, it is blanked
// there, while whatever has replaced it stays.
void WithdrawNotice(Screen& screen, NoticeQueue& notices, const std::string& text);

}  // namespace kvl
