// The program's one loop over the screen the operator is in: every wake-up of the event loop
// hands the key it brought to the screen (Esc while CW goes out stops the sending and goes no
// further, so every field keeps its text and cursor) and tells the screen of news.
#pragma once

#include "cw/cw_keyer.h"
#include "cw/voice_keyer.h"
#include "platform/keyboard.h"
#include "ui/screen_mode.h"

namespace kvl {

// True when the keyer took the key (and stopped sending).
bool TakenByKeyer(CwKeyer& keyer, const Key& key);
// True when the voice keyer took the key (and took its message off the air).
bool TakenByVoiceKeyer(VoiceKeyer& voice, const Key& key);

// Starts `screen` and runs it until it ends; returns where it leads.
NextStep RunScreen(ScreenMode& screen, Keyboard& keyboard, CwKeyer& keyer, VoiceKeyer& voice);

}  // namespace kvl
