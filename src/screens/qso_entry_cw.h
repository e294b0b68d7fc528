// Morse sent from the entry line: the message keys, free text and field texts sent instead of data.
#pragma once

#include <optional>
#include <string>

#include "cw/function_key_messages.h"
#include "screens/qso_entry.h"
#include "ui/task.h"

namespace kvl {

// Hands the text to the keyer, which sends it while the line goes on; a key-line problem it
// reports is shown once.
Task<> SendCw(const QsoEntryContext& p, std::string text);

// Every message key of the entry line goes out through here, pressed or sent by Enter, with its
// fields filled from the station and the QSO on the line (the call typed and kept in the call
// field when none is taken yet); a key-line problem is shown once. It puts the message on the
// air through StartMessage.
Task<> SendMessage(const QsoEntryContext& p, MessageKey key, CallInMessage call = CallInMessage::Named);
// The one place a message is turned into what goes on the air, without waiting for anything: in
// phone with [voice] the key's recording is played, in place of the Morse, and why it could not
// be comes back at once. The loop's timer sends the repeated CQ through it directly, as no field
// waits then; a key-line problem waits in the keyer for the next SendMessage.
std::optional<std::string> StartMessage(const QsoEntryContext& p, MessageKey key,
                                        CallInMessage call = CallInMessage::Named);

// The "Enter text:" prompt, then the text when one was typed.
Task<> SendFreeText(const QsoEntryContext& p);

}  // namespace kvl
