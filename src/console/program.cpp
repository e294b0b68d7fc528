// Builds the run's state over the shared platform objects.
#include "console/program.h"

namespace kvl {

// Members are initialised in the order the class declares them, not in this list's order. The
// keyer therefore takes its parts from the platform, not from the members beside it.
Program::Program(const Platform& platform)
    : screen(platform.screen),
      keyboard(platform.keyboard),
      clock(platform.clock),
      timer(platform.timer),
      keyLine(platform.keyLine),
      speaker(platform.speaker),
      workDir(platform.workDir),
      keyer(platform.keyLine, platform.speaker, platform.keyboard) {}

std::filesystem::path Program::workFile(std::string_view name) const { return workDir / std::string(name); }

std::filesystem::path Program::dataFile(std::string_view name) const {
  // The path and name are joined as plain text, so dataPath must carry its own separator: "LOG/"
  // gives "LOG/KVL.MDB".
  std::filesystem::path file(settings.dataPath + std::string(name));
  return file.is_absolute() ? file : workDir / file;
}

}  // namespace kvl
