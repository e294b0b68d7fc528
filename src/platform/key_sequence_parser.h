// The bytes a terminal sends for the keyboard, read as PC keys: UTF-8 characters, and the CSI and
// SS3 escape sequences of function, cursor and editing keys in the encodings terminals use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace kvl {

// Knows no clock: the owner calls expire() once the bytes have stopped for the lone-Esc delay.
class KeySequenceParser {
 public:
  // The keys these bytes complete, in order. A typed character is its PC character set code;
  // one the set lacks, or that shares its code with a function key, is no key at all.
  std::vector<Key> feed(std::string_view bytes);
  // True while an Esc, a sequence or a character waits for its next byte.
  bool waiting() const { return state_ != State::Ground; }
  // No byte came in time: an Esc alone is Esc, a sequence cut short is an unknown key, and the
  // start of a character is dropped.
  std::vector<Key> expire();

 private:
  enum class State { Ground, Escape, Csi, LinuxConsole, Ss3, Utf8 };

  void take(unsigned char byte, std::vector<Key>& keys);
  void takeInGround(unsigned char byte, std::vector<Key>& keys);
  void takeInSequence(unsigned char byte, std::vector<Key>& keys);
  bool endsSequence(unsigned char byte) const;
  Key sequenceKey(unsigned char final) const;
  void startCharacter(unsigned char lead);
  void takeContinuation(unsigned char byte, std::vector<Key>& keys);
  void begin(State state);

  State state_ = State::Ground;
  std::string parameters_;  // parameter and intermediate bytes of the open sequence
  bool overlong_ = false;   // the open sequence outgrew any key's
  char32_t character_ = 0;
  int continuationsLeft_ = 0;
  char32_t smallestCharacter_ = 0;  // below it, the bytes were an overlong encoding
};

}  // namespace kvl
