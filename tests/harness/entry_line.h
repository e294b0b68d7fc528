// The entry line run over a session's scripted keys, for the tests that type QSOs into it. They
// reach it through here, so that a change to the entry line's header rebuilds only the tests of
// its own steps.
#pragma once

#include "ui/screen_mode.h"

namespace kvl::test {

class Run;
using Program = Run;

// RunQsoEntry (src/screens/qso_entry.h) driven until it returns, or until the script runs out
// (ScriptExhausted).
NextStep DriveEntryLine(Program& p);

}  // namespace kvl::test
