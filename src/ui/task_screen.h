// A screen written as a coroutine: start() runs it to its first wait for a key, key() hands
// the key to that wait and runs it to the next, and the coroutine's return is the screen's end.
#pragma once

#include <optional>
#include <utility>

#include "platform/screen.h"
#include "ui/key_inbox.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class TaskScreen : public ScreenMode {
 public:
  TaskScreen(Screen& screen, KeyInbox& keys, Task<NextStep> run) : screen_(screen), keys_(keys), run_(std::move(run)) {}

  void start() override {
    run_.start();
    takeEnd();
  }
  void key(const Key& key) override {
    if (end_ || !keys_.waiting()) return;
    keys_.hand(key);
    takeEnd();
  }
  void news() override {
    if (!end_) keys_.news();
  }
  // News drawn elsewhere moved the cursor: it goes back to where the wait left it.
  void draw() override {
    if (end_ || !cursor_) return;
    if (screen_.cursorRow() != cursor_->first || screen_.cursorCol() != cursor_->second)
      screen_.moveTo(cursor_->first, cursor_->second);
  }
  std::optional<NextStep> end() override { return end_; }

 private:
  // A coroutine that threw hands the exception on to the loop, which unwinds.
  void takeEnd() {
    if (run_.done()) {
      end_ = run_.result();
      return;
    }
    cursor_ = {screen_.cursorRow(), screen_.cursorCol()};
  }

  Screen& screen_;
  KeyInbox& keys_;
  Task<NextStep> run_;
  std::optional<std::pair<int, int>> cursor_;
  std::optional<NextStep> end_;
};

}  // namespace kvl
