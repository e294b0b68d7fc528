// Keys are handed over here, between two waits, never from inside a callback of the event
// loop: a screen may run for long on one key (the rebuild, the F7 run).
#include "ui/screen_loop.h"

#include <optional>

namespace kvl {

// Esc is the keyer's only while something is going out; when nothing is, it keeps its meaning
// on every screen.
bool TakenByKeyer(CwKeyer& keyer, const Key& key) {
  if (key != Keys::Esc || !keyer.sending()) return false;
  keyer.stopSending();
  return true;
}

bool TakenByVoiceKeyer(VoiceKeyer& voice, const Key& key) {
  if (key != Keys::Esc || !voice.playing()) return false;
  voice.stop();
  return true;
}

NextStep RunScreen(ScreenMode& screen, Keyboard& keyboard, CwKeyer& keyer, VoiceKeyer& voice) {
  screen.start();
  while (!screen.end()) {
    screen.draw();
    const std::optional<Key> key = keyboard.next();
    // What the callbacks took in during the wait comes before the key typed after it.
    screen.news();
    if (key && !TakenByKeyer(keyer, *key) && !TakenByVoiceKeyer(voice, *key)) screen.key(*key);
  }
  return *screen.end();
}

}  // namespace kvl
