// Sends cwText in Morse on the key line or the side tone while the program goes on; texts
// handed over while one goes out wait their turn, and Esc stops them.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "cw/morse_table.h"
#include "data/setup_file.h"
#include "platform/event_loop.h"
#include "platform/key_line.h"
#include "platform/keying_schedule.h"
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
  CwKeyer(KeyLine& keyLine, Speaker& speaker, EventLoop& loop);
  // A text still on the key line when the program goes is cut off with the key up.
  ~CwKeyer();
  CwKeyer(const CwKeyer&) = delete;
  CwKeyer& operator=(const CwKeyer&) = delete;

  // Hands cwText over with the speed and port of the settings (sets their SideToneHz to 800)
  // and returns at once; it goes out once the texts handed over before it have.
  void send(StationSettings& settings);
  bool sending() const { return goingOut_.has_value(); }
  // Esc while sending: the element going out completes, the key is left up, and the texts
  // waiting are dropped.
  void stopSending();
  // How often the sending was stopped; what repeats a text stops with it.
  int stops() const { return stops_; }
  // The text going out now; nothing when idle.
  std::optional<std::string> textGoingOut() const;
  // A message for row 24 once, when the key line could not be opened.
  std::optional<std::string> takeNotice();

  std::string cwText;
  bool keyingEnabled = false;

 private:
  enum class Path { KeyLine, Speaker };
  // One text as handed over: its own path and its elements laid out at its own speed.
  struct Transmission {
    std::string text;
    Path path = Path::Speaker;
    KeyingSchedule schedule;
    bool stopping = false;  // Esc was pressed; its end is on the way
  };

  // Opens the port's device once; false (and a notice the first time) when it cannot be used.
  bool keyLineReady(int port);
  void startNextWaiting();
  void ended();

  KeyLine& keyLine_;
  Speaker& speaker_;
  EventLoop& loop_;
  MorseTable morse_;
  std::optional<std::string> notice_;
  // Ports 1..4 whose device could not be opened this run; they are heard on the speaker.
  std::array<bool, 5> failedPorts_{};
  std::deque<Transmission> waiting_;
  std::optional<Transmission> goingOut_;
  int stops_ = 0;
  EventLoop::Watch endOfText_;
};

}  // namespace kvl
