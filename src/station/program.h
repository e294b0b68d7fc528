// The program-wide state of one run of KVL; a restart builds a fresh Program.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cw/cw_keyer.h"
#include "data/check_file_loader.h"
#include "data/cw_message_file.h"
#include "data/kvl_ini.h"
#include "data/log_backup.h"
#include "data/setup_file.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/side_panel.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "rules/vocabulary.h"
#include "station/log_session.h"
#include "station/notice_queue.h"
#include "station/qso_entry_state.h"
#include "station/radio_link.h"
#include "station/recent_qsos.h"
#include "station/shared_log_feed.h"
#include "station/status_panel.h"
#include "ui/cw_stop_keyboard.h"
#include "ui/field_input.h"

namespace kvl {

// What stands in for the PC, shared by every Program of a session.
struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Timer& timer;
  KeyLine& keyLine;
  Speaker& speaker;
  std::filesystem::path workDir;  // the current directory: KVL.SYS, CWKEYS.INI, relative data paths
  EventLoop& loop;
  SidePanel& sidePanel;  // the terminal's columns beyond the screen; none on an 80-column one
};

// Where a screen hands control when it is left.
enum class NextStep { MainScreenEntry, MainMenuEntry, Restart, Quit };

class Program {
 public:
  explicit Program(const Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Reads KVL.INI, names its faults among the notices and starts what it turns on.
  void readKvlIni();

  // A file of the current directory (KVL.SYS, CWKEYS.INI, KVL.INI).
  std::filesystem::path workFile(std::string_view name) const;
  // The data path followed directly by the name (KVL.MDB, KVL.DAT, entry files).
  std::filesystem::path dataFile(std::string_view name) const;
  // The data path and the work directory, as the log session finds its files.
  DataLocation dataLocation() const;
  // What the log session's steps use of this program.
  LogSessionContext logSessionContext();

  Screen& screen;
  Keyboard& keyboard;  // the platform's keys as the screens take them: Esc stops sending
  Clock& clock;
  Timer& timer;
  KeyLine& keyLine;
  Speaker& speaker;
  EventLoop& loop;
  std::filesystem::path workDir;

  SetupFile setupFile;
  StationSettings settings;
  MultiplierChoice multipliers;
  CwMessageTexts cwMessages;
  CwKeyer keyer;
  CwStopKeyboard keysWithCwStop;
  // The log and its totals; the three names below are the session's own members, kept so
  // that every screen reads them as before.
  LogSession session;
  LogStore& log = session.log;
  TotalsFile& totalsFile = session.totalsFile;
  ContestTotals& totals = session.totals;
  QsoEntryState entry;
  RecentQsos recent;
  FieldCall field;
  StatusPanel panel;

  // Set when the log cannot be used at all (a KVL.MDB that is not a database): the
  // program says why and ends.
  std::optional<std::string> fatalError;

  // The log search in lookup mode for one call, reached with PgUp from the entry line.
  // Installed by the application so the entry line need not know the search screen.
  std::function<void(Program&, const std::string& call)> lookUpCall;

  // The settings beyond the setup screen and what runs in the background because of them.
  // The backup tells the notices from its worker, so it is declared after them and stops first.
  KvlIni kvlIni;
  NoticeQueue notices;
  LogBackup backup;
  RadioLink radio;             // started once KVL.SYS has named the CW port, which the radio may not use
  CheckFileLoader checkFiles;  // tells the notices why a file was not read, so it stops before them
  // The shared log's link; declared last, so it goes first and its news finds the log open.
  SharedLogFeed sharedLog;
};

}  // namespace kvl
