// The run's names for the station's services, and the station's drawing with this run's state.
#include "harness/run.h"

#include "station/main_screen.h"
#include "station/station.h"

namespace kvl::test {

// Builds one Station and binds the run's references to its members, so a change made through
// either name is seen through both. The members are initialised in the order the header declares
// them, whatever the order here, so `station` has to stay declared ahead of the names taken from
// it. Only `entry`, `recent` and `logAccess` are the run's own, and the functions below join them
// to the station's services.
Run::Run(const Platform& platform)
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
      voice(station.voice),
      notices(station.notices),
      panel(station.panel),
      session(station.session),
      log(station.session.log),
      totalsFile(station.session.totalsFile),
      totals(station.session.totals),
      fatalError(station.fatalError),
      backup(station.backup),
      radio(station.radio),
      gps(station.gps),
      checkFiles(station.checkFiles),
      sharedLog(station.sharedLog) {}

// Defined here because the header only forward-declares Station, and unique_ptr needs the complete
// type to delete it.
Run::~Run() = default;

std::filesystem::path Run::workFile(std::string_view name) const { return station.workFile(name); }

std::filesystem::path Run::dataFile(std::string_view name) const { return station.dataFile(name); }

DataLocation Run::dataLocation() const { return station.dataLocation(); }

LogSessionContext Run::logSessionContext() {
  return {screen, keyboard, keys, dataLocation(), multipliers, entry, panel, fatalError};
}

void DrawScoreBox(Run& p) { DrawScoreBox(p.station); }

// The temporary context lives in the coroutine until the awaited redraw ends; `p` is only a
// reference and must outlive the task.
Task<> RedrawMainScreen(Run& p) { co_await RedrawMainScreen(p.station, p.logSessionContext(), p.recent); }

}  // namespace kvl::test
