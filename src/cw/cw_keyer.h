// Sends cwText in Morse on the key line or the side tone; Esc stops it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "cw/morse_table.h"
#include "data/setup_file.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace kvl {

// The key-line element lengths of one transmission, in keying units.
struct KeyingUnits {
  int dot = 0;   // integer part of 1750 / speed - 4.5
  int dash = 0;  // three dots
};
KeyingUnits ComputeKeyingUnits(int speed);

class CwKeyer {
 public:
  CwKeyer(KeyLine& keyLine, Speaker& speaker, Keyboard& keyboard);

  // Sends cwText with the speed and port of the settings (sets their SideToneHz to 800).
  void send(StationSettings& settings);
  // A message for row 24 once, when the key line could not be opened.
  std::optional<std::string> takeNotice();

  std::string cwText;
  bool keyingEnabled = false;

 private:
  // Opens the port's device once; false (and a notice the first time) when it cannot be used.
  bool keyLineReady(int port);

  KeyLine& keyLine_;
  Speaker& speaker_;
  Keyboard& keyboard_;
  MorseTable morse_;
  std::optional<std::string> notice_;
  // Ports 1..4 whose device could not be opened this run; they are heard on the speaker.
  std::array<bool, 5> failedPorts_{};
};

}  // namespace kvl
