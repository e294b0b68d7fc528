// Builds the run's state over the shared platform objects.
#include "station/program.h"

#include <utility>

namespace kvl {

Program::Program(const Platform& platform)
    : screen(platform.screen),
      keyboard(keysWithCwStop),
      clock(platform.clock),
      timer(platform.timer),
      keyLine(platform.keyLine),
      speaker(platform.speaker),
      loop(platform.loop),
      workDir(platform.workDir),
      keyer(platform.keyLine, platform.speaker, platform.loop),
      keysWithCwStop(platform.keyboard, keyer),
      panel(platform.sidePanel, platform.loop, platform.clock, settings, keyer),
      radio(platform.loop, screen, notices, panel) {}

void Program::readKvlIni() {
  kvlIni = ReadKvlIni(workFile("KVL.INI"));
  for (const IniProblem& problem : kvlIni.problems) notices.post(problem.text());
  if (kvlIni.sharedLog) StartSharedLog(*this, *kvlIni.sharedLog);
  if (kvlIni.backup)
    backup.start(kvlIni.backup->directory, [this](std::string text) { notices.post(std::move(text)); });
  if (kvlIni.check) checkFiles.start(*kvlIni.check, [this](std::string text) { notices.post(std::move(text)); });
}

std::filesystem::path Program::workFile(std::string_view name) const { return workDir / std::string(name); }

std::filesystem::path Program::dataFile(std::string_view name) const { return dataLocation().file(name); }

DataLocation Program::dataLocation() const { return {workDir, settings.dataPath}; }

LogSessionContext Program::logSessionContext() {
  return {screen, keyboard, dataLocation(), multipliers, entry, panel, fatalError};
}

}  // namespace kvl
