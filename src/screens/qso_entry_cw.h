// Morse sent from the entry line: the message keys, free text and field texts sent instead of data.
#pragma once

#include <string>

#include "screens/qso_entry.h"
#include "ui/task.h"

namespace kvl {

// Hands the text to the keyer, which sends it while the line goes on; a key-line problem it
// reports is shown once.
Task<> SendCw(const QsoEntryContext& p, std::string text);
// F1..F12 composed from the station and the QSO on the line.
Task<> SendMessageKey(const QsoEntryContext& p, int functionKey);
// The "Enter text:" prompt, then the text when one was typed.
Task<> SendFreeText(const QsoEntryContext& p);

}  // namespace kvl
