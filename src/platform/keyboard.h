// The keyboard as the program sees it: one key is one character, or character 0 and a scan code.
#pragma once

#include <optional>
#include <string>

namespace kvl {

// One key: "a", "\r", "\x81" (F1 = 129), or {'\0', 75} for Left. Bytes, not UTF-8.
using Key = std::string;

namespace Keys {
inline Key Function(int n) {  // F1..F12
  return Key(1, static_cast<char>(n <= 10 ? 128 + n : 158 + (n - 11)));
}
inline Key Scan(int scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }
inline const Key Enter = "\r";
inline const Key Tab = "\t";
inline const Key Esc = "\x1b";
inline const Key Backspace = "\b";
inline const Key Home = Scan(71);
inline const Key Up = Scan(72);
inline const Key PgUp = Scan(73);
inline const Key Left = Scan(75);
inline const Key Right = Scan(77);
inline const Key End = Scan(79);
inline const Key Down = Scan(80);
inline const Key PgDn = Scan(81);
inline const Key Ins = Scan(82);
inline const Key Del = Scan(83);
// A key of the terminal that no PC key stands for: a 0 and a code no scan code has, so that
// every field refuses it as it refuses any key it has no use for.
inline const Key Unknown = Scan(0xFF);
}  // namespace Keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The program's one wait, called by its top loop only: shows what changed, waits for one
  // wake-up of the event loop and gives the key typed, or nothing when something else woke it.
  virtual std::optional<Key> next() = 0;
  // Takes a pending request to end the program without reading a key, so that a long run
  // over the log ends at once on SIGTERM; throws what the wait for a key would throw.
  virtual void checkForTermination() {}
};

}  // namespace kvl
