// The contexts a session's main menu hands its screens, built the same way for the tests and
// benchmarks that drive one screen of a session on its own.
#pragma once

#include "screens/county_change.h"
#include "screens/edit_qso.h"
#include "screens/search_log.h"
#include "screens/setup_screen.h"
#include "station/program.h"

namespace kvl::test {

inline CountyChangeContext CountyContextOf(Program& p) {
  return {p.screen, p.keys, p.settings, p.multipliers, p.setupFile, p.workDir, p.logAccess};
}

inline EditQsoContext EditContextOf(Program& p) {
  return {p.screen, p.keys, p.clock, p.settings, p.multipliers, p.session, p.logAccess, p.entry, p.recent};
}

inline SearchLogContext SearchContextOf(Program& p) { return {p.screen, p.keys, p.keyboard, p.settings, p.logAccess}; }

inline SetupScreenContext SetupContextOf(Program& p) {
  return {p.screen, p.keys, p.clock, p.keyer, p.notices, p.settings, p.setupFile, p.workDir, p.session, p.logAccess};
}

}  // namespace kvl::test
