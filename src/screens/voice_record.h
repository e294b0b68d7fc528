// F8 at the main menu: a voice message recorded for one of the message keys, replacing the file
// [voice] names for it only once the recording is whole on disk.
#pragma once

#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class KeyInbox;
class Screen;
struct VoiceSettings;

struct VoiceRecordContext {
  Screen& screen;
  KeyInbox& keys;
  const VoiceSettings& voice;  // the key's file and the capture device
};

// Asks on row 24 for the key (F1..F12, or TU or B4 typed), records from [voice] capture until
// Esc and writes the key's file as a 16-bit mono WAV; a key without a file, a device that
// cannot record or a file that cannot be written is named, and the old file stays.
Task<NextStep> RecordVoice(VoiceRecordContext context);

}  // namespace kvl
