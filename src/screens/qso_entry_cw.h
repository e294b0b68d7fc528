// Morse sent from the entry line: the message keys, free text and field texts sent instead of data.
#pragma once

#include <string>

#include "cw/function_key_messages.h"
#include "screens/qso_entry.h"
#include "ui/task.h"

namespace kvl {

// Hands the text to the keyer, which sends it while the line goes on; a key-line problem it
// reports is shown once.
Task<> SendCw(const QsoEntryContext& p, std::string text);

// Whether a message names the call of the QSO (%call%, and F2's and F4's own texts) or leaves
// it out, as the exchange sent to a station that called first does.
enum class CallInMessage { Named, LeftOut };

// Every message key of the entry line goes out through here, pressed or sent by Enter, with its
// fields filled from the station and the QSO on the line (the call typed and kept in the call
// field when none is taken yet). This is the one place a message is turned into what goes on
// the air: a message in phone (a recorded voice per key) is played from here, in place of the
// Morse.
Task<> SendMessage(const QsoEntryContext& p, MessageKey key, CallInMessage call = CallInMessage::Named);

// The "Enter text:" prompt, then the text when one was typed.
Task<> SendFreeText(const QsoEntryContext& p);

}  // namespace kvl
