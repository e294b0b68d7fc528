// Sends cwText in Morse on the key line, the side tone or the radio's own keyer while the
// program goes on; texts handed over while one goes out wait their turn, and Esc stops them.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "cw/morse_table.h"
#include "data/setup_file.h"
#include "platform/event_loop.h"
#include "platform/hamlib_rig.h"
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

// A radio whose own keyer sends the texts; each call hands its command over and returns at once.
class MorseRadio {
 public:
  virtual ~MorseRadio() = default;
  virtual void sendMorse(std::string text) = 0;
  virtual void stopMorse() = 0;
  virtual void setKeyerSpeed(int wpm) = 0;
};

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

  // From now on the texts the key line would have keyed go to the radio's keyer. `radio` must
  // outlive every send and stop; the keyer's own end does not touch it.
  void keyThroughRadio(MorseRadio& radio) { radio_ = &radio; }
  // What the radio made of a keyer's command it did not carry out: the text for row 24, or
  // nothing when it has been told already.
  std::optional<std::string> radioRefused(const RigCommandFailure& failure);

  std::string cwText;
  bool keyingEnabled = false;

 private:
  enum class Path { KeyLine, Speaker, Radio };
  // One text as handed over: its own path and its elements laid out at its own speed.
  struct Transmission {
    std::string text;
    Path path = Path::Speaker;
    KeyingSchedule schedule;  // for the radio, laid out only to time the radio's sending
    int speed = 0;
    bool stopping = false;  // Esc was pressed; its end is on the way
  };

  Path pathFor(const StationSettings& settings);
  // Opens the port's device once; false (and a notice the first time) when it cannot be used.
  bool keyLineReady(int port);
  void startAtRadio();
  void stopAtRadio();
  void dropRadioTexts();
  void startNextWaiting();
  void ended();

  KeyLine& keyLine_;
  Speaker& speaker_;
  EventLoop& loop_;
  MorseTable morse_;
  std::optional<std::string> notice_;
  // Ports 1..4 whose device could not be opened this run; they are heard on the speaker.
  std::array<bool, 5> failedPorts_{};
  MorseRadio* radio_ = nullptr;
  bool radioCannotStop_ = false;  // learnt from the radio's answer to a stop
  bool radioHasNoSpeed_ = false;  // and to a speed
  std::string lastRadioNotice_;
  std::deque<Transmission> waiting_;
  std::optional<Transmission> goingOut_;
  int stops_ = 0;
  EventLoop::Watch endOfText_;
};

}  // namespace kvl
