// F4 at the main menu: an in-state mobile that drives into the next county says so in a few
// keys, without the setup screen and its restart.
#pragma once

#include <string>

#include "station/program.h"

namespace kvl {

// Asks on row 24 for the station's new county and, when it is one of the list and the
// station stays in the state, saves it in KVL.SYS; the QSOs logged from now on are sent from
// it. A station outside the state, or a move out of it, is told to use the setup screen. A
// code that is no county is named beside the field, which asks again. The answer comes back
// for row 24 (empty for none), to stand there while the menu waits: no key acknowledges it.
struct CountyChangeEnd {
  std::string answer;
  KeyCode key = KeyCode::Enter;  // the key that left the county's prompt
};
Task<CountyChangeEnd> ChangeCounty(Program& p);

}  // namespace kvl
