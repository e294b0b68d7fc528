// The "Enter text:" prompt that lets the operator key free text.
#pragma once

#include "ui/task.h"

namespace kvl {

class CwKeyer;
class KeyInbox;
class Screen;

// Leaves the typed text in keyer.cwText (empty after Esc); does not send.
Task<> FreeTextCw(Screen& screen, KeyInbox& keys, CwKeyer& keyer);

}  // namespace kvl
