// The restart loop: every restart is a fresh Station and fresh buffers, so no state leaks from
// the last run.
#include "app/kvl_app.h"

#include "app/start_up.h"
#include "screens/main_loop.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "station/recent_qsos.h"
#include "station/station.h"
#include "ui/screen_loop.h"
#include "ui/task_screen.h"

namespace kvl {
namespace {

Task<NextStep> RunProgram(MainMenuContext context) {
  co_await StartUp(context.station);
  co_return co_await RunMainScreen(context);
}

}  // namespace

RunResult RunKvl(const Platform& platform) {
  for (;;) {
    Station station(platform);
    // The screens' buffers, as long-lived as the station they are read beside.
    QsoEntryState entry;
    RecentQsos recent{};
    LogAccess logAccess{station, entry, recent};
    TaskScreen screen(station.screen, station.keys, RunProgram({station, entry, recent, logAccess}));
    const NextStep end = RunScreen(screen, platform.keyboard, station.keyer, station.voice);
    if (end == NextStep::Restart) continue;
    platform.screen.setColors(Colour::LightGray, Colour::Black);
    platform.screen.clear();
    if (station.fatalError) return RunResult{1, *station.fatalError};
    return RunResult{};
  }
}

}  // namespace kvl
