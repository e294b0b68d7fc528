// Builds the station's services over the PC's parts, in the order station.h gives.
#include "station/station.h"

#include <utility>

namespace kvl {

Station::Station(const Platform& platform)
    : screen(platform.screen),
      keyboard(platform.keyboard),
      clock(platform.clock),
      timer(platform.timer),
      keyLine(platform.keyLine),
      speaker(platform.speaker),
      loop(platform.loop),
      workDir(platform.workDir),
      keyer(platform.keyLine, platform.speaker, platform.loop),
      panel(platform.sidePanel, platform.loop, platform.clock, settings, keyer),
      radio(platform.loop, screen, notices, panel),
      gps(platform.loop, screen, notices, panel, settings) {}

void Station::readKvlIni() {
  kvlIni = ReadKvlIni(workFile("KVL.INI"));
  for (const IniProblem& problem : kvlIni.problems) notices.post(problem.text());
  if (kvlIni.backup)
    backup.start(kvlIni.backup->directory, [this](std::string text) { notices.post(std::move(text)); });
  if (kvlIni.check) checkFiles.start(*kvlIni.check, [this](std::string text) { notices.post(std::move(text)); });
  if (kvlIni.gps) gps.start(*kvlIni.gps);
}

std::filesystem::path Station::workFile(std::string_view name) const { return workDir / std::string(name); }

std::filesystem::path Station::dataFile(std::string_view name) const { return dataLocation().file(name); }

DataLocation Station::dataLocation() const { return {workDir, settings.dataPath}; }

}  // namespace kvl
