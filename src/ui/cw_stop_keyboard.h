// The keyboard the screens read: Esc while CW goes out stops the sending and goes no further,
// so every field keeps its text and cursor; every other key is the screens' as ever.
#pragma once

#include <optional>

#include "cw/cw_keyer.h"
#include "platform/keyboard.h"

namespace kvl {

class CwStopKeyboard : public Keyboard {
 public:
  CwStopKeyboard(Keyboard& keys, CwKeyer& keyer) : keys_(keys), keyer_(keyer) {}

  Key read() override;
  std::optional<Key> poll() override;
  void checkForTermination() override { keys_.checkForTermination(); }

 private:
  // True when the keyer took the key.
  bool takenByKeyer(const Key& key);

  Keyboard& keys_;
  CwKeyer& keyer_;
};

}  // namespace kvl
