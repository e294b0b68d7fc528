// Builds Programs over the fakes; the real start-up code runs unchanged.
#include "harness/program_fixture.h"

#include "app/start_up.h"
#include "data/setup_file.h"
#include "station/main_screen.h"

namespace kvl::test {

// Each Program runs on the fixture's own fakes, so a test steers it by changing `keyboard` or
// `clock` before or between steps, and the fixture has to outlive it. run() goes through the whole
// program and ends quietly when the script does. startProgram() stops at the main screen for a
// test that drives one screen.
ProgramFixture::ProgramFixture() { keyboard.loop = &loop; }

Platform ProgramFixture::platform() {
  return Platform{screen, keyboard, clock, timer, keyLine, speaker, dir.path(), loop, sidePanel, voicePlayer, ptt};
}

RunResult ProgramFixture::run() {
  try {
    return RunKvl(platform());
  } catch (const ScriptExhausted&) {
    exhausted = true;
    return RunResult{};
  }
}

std::unique_ptr<Program> ProgramFixture::startProgram() {
  auto program = std::make_unique<Program>(platform());
  // Unlike in run(), ScriptExhausted is not caught here: a script too short for start-up throws
  // into the test.
  Drive(*program, StartUp(program->station));
  Drive(*program, RedrawMainScreen(*program));
  return program;
}

// Call it before startProgram() or run(), so that start-up finds the file.
void ProgramFixture::writeSetup(const std::string& call, const std::string& location, int cwSpeed, int cwPort,
                                int gmtOffset) {
  StationSettings settings;
  settings.stationCall = call;
  settings.location = location;
  settings.entryClass = "SO";
  settings.startDate = "10/03/26";
  settings.startTime = "1600";
  settings.cwSpeed = static_cast<std::int16_t>(cwSpeed);
  settings.cwPort = static_cast<std::int16_t>(cwPort);
  settings.gmtOffset = static_cast<std::int16_t>(gmtOffset);
  settings.foreground = 15;
  SetupRecord record = BuildSetupRecord(settings);
  SetupFile file;
  (void)file.open(dir.path() / "KVL.SYS");
  (void)file.writeRecord(record);
}

}  // namespace kvl::test
