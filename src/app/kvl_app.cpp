// The restart loop: every restart is a fresh Program, so no state leaks from the last run.
#include "app/kvl_app.h"

#include "app/start_up.h"
#include "screens/main_loop.h"
#include "station/station.h"
#include "ui/screen_loop.h"
#include "ui/task_screen.h"

namespace kvl {
namespace {

Task<NextStep> RunProgram(Program& p) {
  co_await StartUp(p.station);
  co_return co_await RunMainScreen(p);
}

}  // namespace

RunResult RunKvl(const Platform& platform) {
  for (;;) {
    Program program(platform);
    TaskScreen screen(program.screen, program.keys, RunProgram(program));
    const NextStep end = RunScreen(screen, platform.keyboard, program.keyer);
    if (end == NextStep::Restart) continue;
    platform.screen.setColors(Colour::LightGray, Colour::Black);
    platform.screen.clear();
    if (program.fatalError) return RunResult{1, *program.fatalError};
    return RunResult{};
  }
}

}  // namespace kvl
