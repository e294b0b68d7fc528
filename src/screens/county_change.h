// F4 at the main menu: an in-state mobile that drives into the next county says so in a few
// keys, without the setup screen and its restart.
#pragma once

#include <filesystem>
#include <string>

#include "ui/field_input.h"
#include "ui/task.h"

namespace kvl {

class GpsLink;
class KeyInbox;
class LogAccess;
class Screen;
class SetupFile;
struct MultiplierChoice;
struct StationSettings;

// What the county change reads and changes.
struct CountyChangeContext {
  Screen& screen;
  KeyInbox& keys;
  StationSettings& settings;             // the location a move changes
  const MultiplierChoice& multipliers;   // whether the station is in the state
  SetupFile& setupFile;                  // KVL.SYS, saved after a move
  const std::filesystem::path& workDir;  // where KVL.SYS is, named in the text of a failed save
  LogAccess& log;                        // only the KVL that holds the log writes the setup
  GpsLink& gps;                          // the county the receiver is in, offered as the answer;
                                         // near a line, the pair the station may take
};

// Asks on row 24 for the station's new county and, when it is one of the list and the
// station stays in the state, saves it in KVL.SYS; the QSOs logged from now on are sent from
// it. A station outside the state, or a move out of it, is told to use the setup screen. A
// code that is no county is named beside the field, which asks again. The answer comes back
// for row 24 (empty for none), to stand there while the menu waits: no key acknowledges it.
// With a GPS the receiver's county, when it is not the station's, is named beside the field,
// and Enter on the empty field takes it.
// Near a line the two counties of that line ("SCLA/SMAT") make the station send from both:
// each QSO is then logged once for each, until the receiver is clear of the line.
struct CountyChangeEnd {
  std::string answer;
  KeyCode key = KeyCode::Enter;  // the key that left the county's prompt
};
Task<CountyChangeEnd> ChangeCounty(CountyChangeContext context);

}  // namespace kvl
