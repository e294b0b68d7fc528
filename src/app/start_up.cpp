// Start-up runs in the fixed order of steps; a restart runs it again on a fresh Program.
#include "app/start_up.h"

#include "data/cw_message_file.h"
#include "data/setup_file.h"
#include "rules/vocabulary.h"

namespace kvl {

void StartUp(Program& p) {
  // Steps 2 and 3, the key-line port table and the Morse table, are constants the keyer
  // holds from its construction.
  p.settings.SideToneHz = 800;                                   // step 4
  ReadCwMessageFile(p.workFile("CWKEYS.INI"), p.cwMessages);     // step 5
  Status opened = p.setupFile.open(p.workFile("KVL.SYS"));       // step 6
  p.settings = DeriveSettings(p.setupFile.readRecord());
  p.multipliers = DetermineHomeLocation(p.settings.location);    // steps 7 and 8
  // Steps 9 and 10: the terminal has no label line of its own, and the key codes are
  // fixed by the keyboard backend.
  p.screen.setColors(7, 0);                                      // step 11
  p.screen.clear();
  if (!opened) ShowMessage(p.screen, p.keyboard, opened.message(), 2);
}

}  // namespace kvl
