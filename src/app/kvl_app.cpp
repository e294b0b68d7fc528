// The restart loop: every restart is a fresh Program, so no state leaks from the last run.
#include "app/kvl_app.h"

#include "app/start_up.h"
#include "screens/main_loop.h"
#include "screens/search_log.h"

namespace kvl {

RunResult RunKvl(const Platform& platform) {
  for (;;) {
    Program program(platform);
    program.lookUpCall = LookUpCall;
    StartUp(program);
    NextStep end = RunMainScreen(program);
    if (end == NextStep::Restart) continue;
    platform.screen.setColors(Colour::LightGray, Colour::Black);
    platform.screen.clear();
    if (program.fatalError) return RunResult{1, *program.fatalError};
    return RunResult{};
  }
}

}  // namespace kvl
