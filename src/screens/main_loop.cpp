// The main menu's key loop and the return paths of every screen.
#include "screens/main_loop.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/kvl_ini.h"
#include "screens/contest_entry.h"
#include "screens/county_change.h"
#include "screens/edit_qso.h"
#include "screens/initialize_log.h"
#include "screens/log_check_screen.h"
#include "screens/qso_entry.h"
#include "screens/search_log.h"
#include "screens/setup_screen.h"
#include "screens/voice_record.h"
#include "station/log_session.h"
#include "station/main_screen.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "station/station.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

const KeyBar MainMenuLabels = {"F1=Log", "F2=Edit", "F3=Setup", "", "F5=Init", "F6=List", "F7=Print", ""};
constexpr std::string_view ExitQuestion = "Leave KVL? Y = yes, any other key = no";

// F8 records the voice messages, and is there only when KVL.INI names them.
KeyBar MainMenuLabelsOf(const KvlIni& kvlIni) {
  KeyBar labels = MainMenuLabels;
  if (kvlIni.voice) labels[7] = "F8=Voice";
  return labels;
}

// An answer of F4 stands on row 24 as a notice would: the next key is the menu's.
bool ShowAnswer(Screen& screen, const std::string& answer) {
  std::string line = answer;
  line.resize(MessageLineWidth, ' ');
  screen.setColors(Colour::White, Colour::Black);
  screen.printAt(MessageLineRow, 1, line);
  return true;
}

bool RowIsBlank(const Screen& screen, int row) {
  const std::string text = screen.text(row, 1, MessageLineWidth);
  return text.find_first_not_of(' ') == std::string::npos;
}

bool RowShows(const Screen& screen, std::string text) {
  text.resize(MessageLineWidth, ' ');
  return screen.text(MessageLineRow, 1, MessageLineWidth) == text;
}

// While the menu waits untouched, the GPS's move is made as soon as it is due, and what the
// GPS tells shows as it comes on a row 24 that nothing holds: at 80 x 25 no panel tells it.
// True when a notice was shown.
bool ShowGpsNewsAsItComes(Station& station) {
  FollowTheGps(station);
  if (!RowIsBlank(station.screen, MessageLineRow) || !station.gps.takeTold()) return false;
  return ShowWaitingNotice(station.screen, station.notices);
}

Task<KeyCode> WaitForCommand(Station& station, std::string answer) {
  FollowTheGps(station);
  station.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(station.screen);
  station.screen.setColors(station.settings.foreground, station.settings.logBackground);
  station.screen.printAt(16, 4, std::string(53, ' '));
  station.screen.moveTo(16, 4);
  PrintBlankEntryLine(station.screen);
  bool noticeShown = false;
  if (answer.empty()) {
    noticeShown = ShowWaitingNotice(station.screen, station.notices);
  } else {
    noticeShown = ShowAnswer(station.screen, answer);
  }
  // The GPS's offer of a move waits for a row 24 that nothing holds (a notice taken back
  // leaves it blank) and no key has been typed on; it goes once it no longer holds.
  std::optional<std::string> offerShown;
  auto offerMove = [&station, &noticeShown, &offerShown](const std::string& typed) {
    const std::optional<std::string> offer = station.gps.offer();
    if (offerShown && offer != offerShown) {
      if (RowShows(station.screen, *offerShown)) ClearNoticeRow(station.screen);
      offerShown.reset();
    }
    if (!offer || offerShown || !typed.empty() || !RowIsBlank(station.screen, MessageLineRow)) return;
    noticeShown = ShowOnNoticeRow(station.screen, *offer);
    offerShown = offer;
  };
  offerMove("");
  // The echo takes the row from a notice at its first key, so no typed letter reads as part of it.
  auto echoTakesTheRow = [&](const std::string& text) {
    if (!std::exchange(noticeShown, false)) return;
    ClearNoticeRow(station.screen, static_cast<int>(text.size()) + 1);
  };

  FieldCall field;
  SharedNewsWelcome news(station);
  // The echo stops where every clear of row 24 stops, so no typed letter outlives the menu.
  FieldNewsWatch takeNews = [&station, &offerMove, &noticeShown](const std::string& typed) {
    TakeSharedNews(station);
    if (typed.empty() && ShowGpsNewsAsItComes(station)) noticeShown = true;
    offerMove(typed);
  };
  co_await GetFieldAt(
      station.screen, station.keys, field,
      {MessageLineRow, 1, static_cast<int>(MessageLineWidth), FieldStyle::Plain, Colour::White, Colour::Black},
      echoTakesTheRow, nullptr, std::move(takeNews));
  // The screens a command opens expect row 24 as the menu leaves it without a notice.
  if (noticeShown) ClearNoticeRow(station.screen);
  co_return field.key;
}

// Row 24 asks before the program ends when KVL.INI wants it asked: Y ends it, any other key
// goes back to the menu.
Task<bool> ExitConfirmed(Station& station) {
  if (!station.kvlIni.operating || !station.kvlIni.operating->confirmExit) co_return true;
  station.screen.setColors(Colour::White, Colour::Black);
  ClearMessageLine(station.screen);
  station.screen.printAt(MessageLineRow, 1, ExitQuestion);
  const Key key = co_await station.keys.next();
  station.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(station.screen);
  co_return key == "y" || key == "Y";
}

// Nothing for a key that only starts the next pass.
Task<std::optional<NextStep>> Dispatch(const MainMenuContext& c, KeyCode key) {
  Station& station = c.station;
  switch (key) {
    case KeyCode::Esc: {
      const bool confirmed = co_await ExitConfirmed(station);
      if (!confirmed) co_return std::nullopt;
      co_return NextStep::Quit;
    }
    case KeyCode::F1:
    case KeyCode::Right:
    case KeyCode::Home:
      station.screen.moveTo(23, 1);
      co_return co_await RunQsoEntry({station, station.screen, station.keys, station.keyboard, station.clock,
                                      station.settings, station.multipliers, c.logAccess, station.session,
                                      station.checkFiles, station.keyer, station.cwMessages, station.radio,
                                      station.notices, station.panel, c.entry, c.recent});
    case KeyCode::F2:
      co_return co_await EditQso({station.screen, station.keys, station.clock, station.settings, station.multipliers,
                                  station.session, c.logAccess, c.entry, c.recent});
    case KeyCode::F3:
      co_return co_await SetupScreen({station.screen, station.keys, station.clock, station.keyer, station.notices,
                                      station.settings, station.setupFile, station.workDir, station.session,
                                      c.logAccess});
    case KeyCode::F5:
      co_return co_await InitializeLog({station.screen, station.keys, station.settings, station.multipliers,
                                        station.workDir, station.session, station.backup, station.sharedLog});
    case KeyCode::F6:
      co_return co_await SearchLog({station.screen, station.keys, station.keyboard, station.settings, c.logAccess});
    case KeyCode::F7:
      co_return co_await GenerateContestEntry({station.screen, station.keys, station.keyboard, station.settings,
                                               station.multipliers, station.session.totals, station.kvlIni,
                                               station.workDir, c.logAccess, station.checkFiles});
    case KeyCode::F9:
      co_return co_await CheckLogScreen({{station.screen, station.keys, station.clock, station.settings,
                                          station.multipliers, station.session, c.logAccess, c.entry, c.recent},
                                         station.keyboard,
                                         station.kvlIni,
                                         station.workDir,
                                         station.checkFiles});
    case KeyCode::F8:
      if (!station.kvlIni.voice) co_return std::nullopt;
      co_return co_await RecordVoice({station.screen, station.keys, *station.kvlIni.voice});
    default:
      co_return std::nullopt;
  }
}

Task<NextStep> RunMainLoop(const MainMenuContext& c) {
  Station& station = c.station;
  std::string answer;
  for (;;) {
    KeyCode key = co_await WaitForCommand(station, std::exchange(answer, {}));
    if (key == KeyCode::F4) {
      const CountyChangeEnd county =
          co_await ChangeCounty({station.screen, station.keys, station.settings, station.multipliers, station.setupFile,
                                 station.workDir, c.logAccess, station.gps});
      answer = county.answer;
      // A command key that left the county's prompt is the menu's, as if typed there.
      if (!answer.empty() || county.key == KeyCode::Enter || county.key == KeyCode::Esc) continue;
      ClearNoticeRow(station.screen);
      key = county.key;
    }
    std::optional<NextStep> next = co_await Dispatch(c, key);
    if (station.fatalError) co_return NextStep::Quit;
    if (next) co_return *next;
  }
}

// What the log's open steps use of this run: the station's services and the entry line's buffers.
LogSessionContext SessionContextOf(const MainMenuContext& c) {
  Station& station = c.station;
  return {station.screen,      station.keyboard, station.keys,  station.dataLocation(),
          station.multipliers, c.entry,          station.panel, station.fatalError};
}

}  // namespace

Task<NextStep> RunMainScreen(MainMenuContext context) {
  Station& station = context.station;
  NextStep next = NextStep::MainScreenEntry;
  for (;;) {
    switch (next) {
      case NextStep::MainScreenEntry: {
        const LogSessionContext sessionContext = SessionContextOf(context);
        co_await RedrawMainScreen(station, sessionContext, context.recent);
        next = station.fatalError ? NextStep::Quit : NextStep::MainMenuEntry;
        break;
      }
      case NextStep::MainMenuEntry:
        ShowKeyBar(station.screen, MainMenuLabelsOf(station.kvlIni), 1);
        next = co_await RunMainLoop(context);
        break;
      case NextStep::Restart:
      case NextStep::Quit:
        co_return next;
    }
  }
}

}  // namespace kvl
