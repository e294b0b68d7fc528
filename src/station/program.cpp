// The run's names for the station's services, and the screens' calls of the station's
// functions with this run's state.
#include "station/program.h"

#include <utility>

#include "station/main_screen.h"
#include "station/open_log.h"
#include "station/station.h"

namespace kvl {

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

Program::~Program() = default;

std::filesystem::path Program::workFile(std::string_view name) const { return station.workFile(name); }

std::filesystem::path Program::dataFile(std::string_view name) const { return station.dataFile(name); }

DataLocation Program::dataLocation() const { return station.dataLocation(); }

LogSessionContext Program::logSessionContext() {
  return {screen, keyboard, keys, dataLocation(), multipliers, entry, panel, fatalError};
}

void DrawLinkState(Program& p) { DrawLinkState(p.screen, p.sharedLog); }

void DrawMainFrame(Program& p) { DrawMainFrame(p.station); }

void DrawMainFrame(Program& p, FrameKind kind) { DrawMainFrame(p.station, kind); }

void DrawMultiplierBox(Program& p) { DrawMultiplierBox(p.station); }

void MarkMultiplierWorked(Program& p, int n) { MarkMultiplierWorked(p.station, n); }

void DrawScoreBox(Program& p) { DrawScoreBox(p.station); }

void DrawLogBox(Program& p) { DrawLogBox(p.screen, MainScreenColorsOf(p.settings), p.recent); }

void PushRecentQso(Program& p, const RecentQso& qso) { PushRecentQso(p.recent, qso, p.totals.LastSeq); }

void ShowDefaultMultiplier(Program& p, std::string_view multiplier) {
  ShowDefaultMultiplier(p.screen, MainScreenColorsOf(p.settings), multiplier);
}

Task<> RedrawMainScreen(Program& p) { co_await RedrawMainScreen(p.station, p.logSessionContext(), p.recent); }

void BringBackupUpToDate(Program& p) { BringBackupUpToDate(p.session, p.backup, p.dataLocation()); }

Status LogReadFailure(const Program& p, const Status& status) { return LogReadFailure(p.dataLocation(), status); }

Task<> ShowLogReadFailure(Program& p, Status status) {
  co_await ShowLogReadFailure(p.screen, p.keys, p.dataLocation(), std::move(status));
}

Status ClaimLog(Program& p) { return p.session.claim(p.dataLocation()); }

bool OwnsLog(const Program& p) { return p.session.owns(); }

std::string LogInUseText(const Program& p) { return LogInUseText(p.dataLocation()); }

std::string DataFileProblem(const Program& p, std::string_view name, const Status& status) {
  return DataFileProblem(p.dataLocation(), name, status);
}

std::string DataFileMessage(const Program& p, std::string_view action, std::string_view name, const Status& status) {
  return DataFileMessage(p.dataLocation(), action, name, status);
}

}  // namespace kvl
