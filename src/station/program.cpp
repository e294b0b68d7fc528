// The run's names for the station's services, and the screens' calls of the station's
// functions with this run's state.
#include "station/program.h"

#include "station/main_screen.h"
#include "station/station.h"

namespace kvl {

// Builds the station, then binds references to its services, so the screens reach them through one
// Program. station_ is declared first, so it exists before *station_ is read and is destroyed
// after the buffers. The functions below forward to the station, adding this run's entry and
// recent buffers where the call needs them.
Program::Program(const Platform& platform)
    : station_(std::make_unique<Station>(platform)),
      station(*station_),
      screen(station.screen),
      keyboard(station.keyboard),
      keys(station.keys),
      clock(station.clock),
      timer(station.timer),
      keyLine(station.keyLine),
      speaker(station.speaker),
      loop(station.loop),
      workDir(station.workDir),
      setupFile(station.setupFile),
      settings(station.settings),
      multipliers(station.multipliers),
      cwMessages(station.cwMessages),
      kvlIni(station.kvlIni),
      keyer(station.keyer),
      notices(station.notices),
      panel(station.panel),
      session(station.session),
      log(station.session.log),
      totalsFile(station.session.totalsFile),
      totals(station.session.totals),
      fatalError(station.fatalError),
      backup(station.backup),
      radio(station.radio),
      checkFiles(station.checkFiles),
      sharedLog(station.sharedLog) {}

// Defined here because unique_ptr needs the complete Station to delete it, and the header only
// declares that class.
Program::~Program() = default;

std::filesystem::path Program::workFile(std::string_view name) const { return station.workFile(name); }

std::filesystem::path Program::dataFile(std::string_view name) const { return station.dataFile(name); }

DataLocation Program::dataLocation() const { return station.dataLocation(); }

LogSessionContext Program::logSessionContext() {
  return {screen, keyboard, keys, dataLocation(), multipliers, entry, panel, fatalError};
}

void DrawScoreBox(Program& p) { DrawScoreBox(p.station); }

// The context is a temporary that lives until the awaited redraw ends; p is held by reference and
// must outlive the task.
Task<> RedrawMainScreen(Program& p) { co_await RedrawMainScreen(p.station, p.logSessionContext(), p.recent); }

}  // namespace kvl
