// The real terminal on the real loop, on a pseudo-terminal: what a callback draws is on the
// terminal while a screen waits for a key, and the keys come as they were typed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/libevent_loop.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "support/fakes.h"
#include "support/pty_session.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::Printable;
using test::PtySession;

// The keys as the test can read them back off the terminal.
std::string Shown(const Key& key) {
  if (key == Keys::Esc) return "<Esc>";
  if (key == Keys::Left) return "<Left>";
  if (key == Keys::Enter) return "<Enter>";
  return key;
}

// The next key, over as many wake-ups as it takes, as the program's loop waits for it.
Key NextKey(TerminalKeyboard& keyboard) {
  for (;;) {
    if (std::optional<Key> key = keyboard.next()) return *key;
  }
}

// The program in miniature: a timer draws a line while a key is awaited, then `keys` keys are
// read and shown. The timer falls due well within a frame of the first draw, so it is the
// wait, not the frame deadline, that must bring its line to the terminal.
int WaitForKeys(int keys) {
  test::FakeTimer timer;
  test::RecordingKeyLine keyLine(timer);  // nothing is sent; the terminal only lifts the key
  LibeventLoop loop;
  Screen screen;
  Terminal terminal(keyLine, loop);
  TerminalKeyboard keyboard(terminal, screen);
  screen.printAt(1, 1, "Waiting");
  EventLoop::Watch tick = loop.after(3ms, [&] { screen.printAt(2, 1, "Drawn by a timer"); });
  std::string read;
  for (int i = 0; i < keys; ++i) read += Shown(NextKey(keyboard));
  screen.printAt(3, 1, "Keys:" + read + ".");
  // One more wake-up, which shows the last line first.
  EventLoop::Watch last = loop.after(1ms, [] {});
  keyboard.next();
  return 0;
}

struct TypingCase {
  const char* what;
  std::string typed;
  int keys;
  std::string shown;
};

TEST(TerminalOnTheLoop, ATimersDrawingShowsWhileAKeyIsAwaitedAndTheKeysComeAsTyped) {
  const std::vector<TypingCase> cases = {
      {"one letter", "q", 1, "Keys:q."},
      {"a burst in one write, read to its end", "W6ABC\r", 6, "Keys:W6ABC<Enter>."},
      {"a key's escape sequence", "\x1b[D", 1, "Keys:<Left>."},
      {"a lone Esc, after its delay", "\x1b", 1, "Keys:<Esc>."},
  };
  for (const TypingCase& c : cases) {
    PtySession terminal([&] { return WaitForKeys(c.keys); }, 25, 80);
    ASSERT_TRUE(terminal.waitFor("Drawn by a timer", 0, 5s)) << c.what << ": " << Printable(terminal.output());
    const std::size_t typedAt = terminal.output().size();
    terminal.type(c.typed);
    EXPECT_TRUE(terminal.waitFor(c.shown, typedAt, 5s))
        << c.what << ": " << Printable(terminal.output().substr(typedAt));
    EXPECT_TRUE(terminal.waitForEnd(5s)) << c.what;
  }
}

}  // namespace
}  // namespace kvl
