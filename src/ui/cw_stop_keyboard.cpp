// Esc is the keyer's only while something is going out; when nothing is, it keeps its meaning
// on every screen.
#include "ui/cw_stop_keyboard.h"

namespace kvl {

Key CwStopKeyboard::read() {
  for (;;) {
    Key key = keys_.read();
    if (!takenByKeyer(key)) return key;
  }
}

std::optional<Key> CwStopKeyboard::poll() {
  for (;;) {
    std::optional<Key> key = keys_.poll();
    if (!key || !takenByKeyer(*key)) return key;
  }
}

bool CwStopKeyboard::takenByKeyer(const Key& key) {
  if (key != Keys::Esc || !keyer_.sending()) return false;
  keyer_.stopSending();
  return true;
}

}  // namespace kvl
