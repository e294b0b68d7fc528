// Sends cwText in Morse on the key line or the side tone; Esc stops it.
#pragma once

#include <optional>
#include <string>

#include "cw/morse_table.h"
#include "data/setup_file.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace kvl {

class CwKeyer {
 public:
  CwKeyer(KeyLine& keyLine, Speaker& speaker, Timer& timer, Keyboard& keyboard);

  // Sends cwText with the speed and port of the settings (sets their SideToneHz to 800).
  void send(StationSettings& settings);
  // A message for row 24 once, when the key line could not be opened.
  std::optional<std::string> takeNotice();

  std::string cwText;
  bool keyingEnabled = false;

 private:
  KeyLine& keyLine_;
  Speaker& speaker_;
  Timer& timer_;
  Keyboard& keyboard_;
  MorseTable morse_;
  std::optional<std::string> notice_;
};

}  // namespace kvl
