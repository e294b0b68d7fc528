// What the loop calls on the screen the operator is in: it is started once, handed every key
// and every wake-up's news, asked to draw before the terminal shows the grid, and asked
// after each call whether it has ended and where the program goes next.
#pragma once

#include <optional>

#include "platform/keyboard.h"

namespace kvl {

// Where a screen hands control when it is left.
enum class NextStep { MainScreenEntry, MainMenuEntry, Restart, Quit };

class ScreenMode {
 public:
  virtual ~ScreenMode() = default;
  // Draws the screen and runs it to its first wait for a key.
  virtual void start() = 0;
  // One key the operator typed (Esc that stopped CW never comes here).
  virtual void key(const Key& key) = 0;
  // The background may have changed something the screen shows (the radio, the shared log,
  // a notice): every wake-up of the loop, before its key.
  virtual void news() = 0;
  // Just before the terminal shows the grid: the cursor goes back to the field being read.
  virtual void draw() = 0;
  // Where the program goes now, once the screen has ended; nothing while it runs.
  virtual std::optional<NextStep> end() = 0;
};

}  // namespace kvl
