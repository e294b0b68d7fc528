// Each screen's context over the run's services and buffers, as screens/main_loop.cpp builds it.
#include "harness/screen_contexts.h"

#include "contest_files/entry_context.h"
#include "harness/run.h"
#include "screens/contest_entry.h"
#include "screens/county_change.h"
#include "screens/edit_qso.h"
#include "screens/log_check_screen.h"
#include "screens/qso_entry.h"
#include "screens/search_log.h"
#include "screens/setup_screen.h"

namespace kvl::test {

// Lets a test drive one screen without the main menu: each function picks from the run what that
// screen's context takes. The values are matched by position, so they must follow the order each
// context declares, and a change to a context's fields has to be repeated here. All of them draw
// on the same run, whose log, settings and buffers the screens therefore share.
CountyChangeContext CountyContextOf(Program& p) {
  return {p.screen, p.keys, p.settings, p.multipliers, p.setupFile, p.workDir, p.logAccess, p.gps};
}

EditQsoContext EditContextOf(Program& p) {
  return {p.screen, p.keys, p.clock, p.settings, p.multipliers, p.session, p.logAccess, p.entry, p.recent};
}

SearchLogContext SearchContextOf(Program& p) { return {p.screen, p.keys, p.keyboard, p.settings, p.logAccess}; }

LogCheckScreenContext LogCheckContextOf(Program& p) {
  // The edit context goes in whole as the first value, so a new field there needs no change here.
  return {EditContextOf(p), p.keyboard, p.kvlIni, p.workDir, p.checkFiles};
}

SetupScreenContext SetupContextOf(Program& p) {
  return {p.screen, p.keys, p.clock, p.keyer, p.notices, p.settings, p.setupFile, p.workDir, p.session, p.logAccess};
}

// The contest entry's writers and its run (F7).

EntryContext EntryContextOf(Program& p) {
  // The writers get the open log and its data location, where the F7 screen below gets `logAccess`
  // and `workDir`.
  return {p.screen, p.keyboard, p.settings, p.multipliers, p.totals, p.kvlIni, p.log, p.dataLocation()};
}

ContestEntryContext ContestEntryContextOf(Program& p) {
  return {p.screen, p.keys,   p.keyboard, p.settings,  p.multipliers,
          p.totals, p.kvlIni, p.workDir,  p.logAccess, p.checkFiles};
}

QsoEntryContext QsoEntryContextOf(Program& p) {
  return {p.station,     p.screen,    p.keys,    p.keyboard,   p.clock, p.settings,
          p.multipliers, p.logAccess, p.session, p.checkFiles, p.keyer, p.cwMessages,
          p.radio,       p.notices,   p.panel,   p.entry,      p.recent};
}

}  // namespace kvl::test
