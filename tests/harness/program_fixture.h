// A whole KVL session over fakes in a fresh directory, for screen and scenario tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/kvl_app.h"
#include "harness/drive.h"
#include "harness/run.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kvl::test {

// Runs one screen (or any step that may wait for keys) of `p` over its platform's keys, the
// scripted keyboard of a fixture.
template <typename T>
T Drive(Program& p, Task<T> task) {
  return Drive(std::move(task), p.keys, p.keyboard, &p.keyer, &p.voice);
}

class ProgramFixture {
 public:
  ProgramFixture();

  Platform platform();
  // Runs start-up, the main menu and every restart until Esc ends the program or the
  // script runs out (then `exhausted` is true).
  RunResult run();
  bool exhausted = false;

  // A Program after start-up and the first main-screen redraw, for driving one screen.
  std::unique_ptr<Program> startProgram();

  // Writes a KVL.SYS whose fields are given as (offset, text) pairs on zero bytes.
  void writeSetup(const std::string& call, const std::string& location, int cwSpeed = 0, int cwPort = 0,
                  int gmtOffset = 0);

  std::filesystem::path file(const std::string& name) const { return dir.path() / name; }

  TempDir dir;
  Screen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  FakeTimer timer;
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  FakeEventLoop loop{timer};
  SidePanel sidePanel;  // none, as on an 80 x 25 terminal, until a test sizes it
  // No voice keyer's sound or PTT, unless a test of the voice keys gives them.
  VoicePlayer* voicePlayer = nullptr;
  Ptt* ptt = nullptr;
};

}  // namespace kvl::test
