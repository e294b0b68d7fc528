// Runs a screen's coroutine over scripted keys as the program's loop does: each wake-up's key
// to the wait that is open, then the news, until the coroutine ends.
#pragma once

#include <optional>

#include "cw/cw_keyer.h"
#include "platform/keyboard.h"
#include "ui/key_inbox.h"
#include "ui/screen_loop.h"
#include "ui/task.h"

namespace kvl::test {

// With a keyer, Esc while CW goes out (or a voice message plays) stops it and never reaches
// the screen.
template <typename T>
T Drive(Task<T> task, KeyInbox& inbox, Keyboard& keys, CwKeyer* keyer = nullptr, VoiceKeyer* voice = nullptr) {
  task.start();
  while (!task.done()) {
    const std::optional<Key> key = keys.next();
    inbox.news();
    if (!key) continue;
    if (keyer != nullptr && TakenByKeyer(*keyer, *key)) continue;
    if (voice != nullptr && TakenByVoiceKeyer(*voice, *key)) continue;
    inbox.hand(*key);
  }
  return task.result();
}

}  // namespace kvl::test
