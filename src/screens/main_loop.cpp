// The main menu's key loop and the return paths of every screen.
#include "screens/main_loop.h"

#include <optional>
#include <string>
#include <utility>

#include "screens/contest_entry.h"
#include "screens/county_change.h"
#include "screens/edit_qso.h"
#include "screens/initialize_log.h"
#include "screens/qso_entry.h"
#include "screens/search_log.h"
#include "screens/setup_screen.h"
#include "station/main_screen.h"
#include "station/notice_queue.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

const KeyBar MainMenuLabels = {"F1=Log", "F2=Edit", "F3=Setup", "", "F5=Init", "F6=List", "F7=Print", ""};

// An answer of F4 stands on row 24 as a notice would: the next key is the menu's.
bool ShowAnswer(Screen& screen, const std::string& answer) {
  std::string line = answer;
  line.resize(MessageLineWidth, ' ');
  screen.setColors(Colour::White, Colour::Black);
  screen.printAt(MessageLineRow, 1, line);
  return true;
}

Task<KeyCode> WaitForCommand(Program& p, std::string answer) {
  p.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(p.screen);
  p.screen.setColors(p.settings.foreground, p.settings.logBackground);
  p.screen.printAt(16, 4, std::string(53, ' '));
  p.screen.moveTo(16, 4);
  PrintBlankEntryLine(p.screen);
  bool noticeShown = false;
  if (answer.empty()) {
    noticeShown = ShowWaitingNotice(p.screen, p.notices);
  } else {
    noticeShown = ShowAnswer(p.screen, answer);
  }
  // The echo takes the row from a notice at its first key, so no typed letter reads as part of it.
  auto echoTakesTheRow = [&](const std::string& text) {
    if (!std::exchange(noticeShown, false)) return;
    ClearNoticeRow(p.screen, static_cast<int>(text.size()) + 1);
  };

  FieldCall field;
  SharedNewsWelcome news(p.station);
  // The echo stops where every clear of row 24 stops, so no typed letter outlives the menu.
  FieldNewsWatch takeNews = [&station = p.station](const std::string&) { TakeSharedNews(station); };
  co_await GetFieldAt(
      p.screen, p.keys, field,
      {MessageLineRow, 1, static_cast<int>(MessageLineWidth), FieldStyle::Plain, Colour::White, Colour::Black},
      echoTakesTheRow, nullptr, std::move(takeNews));
  // The screens a command opens expect row 24 as the menu leaves it without a notice.
  if (noticeShown) ClearNoticeRow(p.screen);
  co_return field.key;
}

// Nothing for a key that only starts the next pass.
Task<std::optional<NextStep>> Dispatch(Program& p, KeyCode key) {
  switch (key) {
    case KeyCode::Esc:
      co_return NextStep::Quit;
    case KeyCode::F1:
    case KeyCode::Right:
    case KeyCode::Home:
      p.screen.moveTo(23, 1);
      co_return co_await RunQsoEntry({p.station, p.screen, p.keys, p.keyboard, p.clock, p.settings, p.multipliers,
                                      p.logAccess, p.session, p.checkFiles, p.keyer, p.cwMessages, p.radio, p.notices,
                                      p.panel, p.entry, p.recent});
    case KeyCode::F2:
      co_return co_await EditQso(
          {p.screen, p.keys, p.clock, p.settings, p.multipliers, p.session, p.logAccess, p.entry, p.recent});
    case KeyCode::F3:
      co_return co_await SetupScreen(
          {p.screen, p.keys, p.clock, p.keyer, p.notices, p.settings, p.setupFile, p.workDir, p.session, p.logAccess});
    case KeyCode::F5:
      co_return co_await InitializeLog(
          {p.screen, p.keys, p.settings, p.multipliers, p.workDir, p.session, p.backup, p.sharedLog});
    case KeyCode::F6:
      co_return co_await SearchLog({p.screen, p.keys, p.keyboard, p.settings, p.logAccess});
    case KeyCode::F7:
      co_return co_await GenerateContestEntry(
          {p.screen, p.keys, p.keyboard, p.settings, p.multipliers, p.totals, p.kvlIni, p.workDir, p.logAccess});
    default:
      co_return std::nullopt;
  }
}

Task<NextStep> RunMainLoop(Program& p) {
  std::string answer;
  for (;;) {
    KeyCode key = co_await WaitForCommand(p, std::exchange(answer, {}));
    if (key == KeyCode::F4) {
      const CountyChangeEnd county =
          co_await ChangeCounty({p.screen, p.keys, p.settings, p.multipliers, p.setupFile, p.workDir, p.logAccess});
      answer = county.answer;
      // A command key that left the county's prompt is the menu's, as if typed there.
      if (!answer.empty() || county.key == KeyCode::Enter || county.key == KeyCode::Esc) continue;
      ClearNoticeRow(p.screen);
      key = county.key;
    }
    std::optional<NextStep> next = co_await Dispatch(p, key);
    if (p.fatalError) co_return NextStep::Quit;
    if (next) co_return *next;
  }
}

}  // namespace

Task<NextStep> RunMainScreen(Program& p) {
  NextStep next = NextStep::MainScreenEntry;
  for (;;) {
    switch (next) {
      case NextStep::MainScreenEntry:
        co_await RedrawMainScreen(p);
        next = p.fatalError ? NextStep::Quit : NextStep::MainMenuEntry;
        break;
      case NextStep::MainMenuEntry:
        ShowKeyBar(p.screen, MainMenuLabels, 1);
        next = co_await RunMainLoop(p);
        break;
      case NextStep::Restart:
      case NextStep::Quit:
        co_return next;
    }
  }
}

}  // namespace kvl
