// One run of KVL as the screens reach it: the station's services under the names the screens
// use, and the buffers the screens share. A restart builds a fresh Program.
#pragma once

#include <filesystem>
#include <memory>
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
#include "platform/status.h"
#include "platform/timer.h"
#include "rules/vocabulary.h"
#include "station/log_session.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "station/radio_link.h"
#include "station/recent_qsos.h"
#include "station/shared_log_feed.h"
#include "station/station_platform.h"
#include "station/status_panel.h"
#include "ui/field_input.h"
#include "ui/key_inbox.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class Station;
enum class FrameKind;

class Program {
 public:
  explicit Program(const Platform& platform);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The station's (src/station/station.h).
  std::filesystem::path workFile(std::string_view name) const;
  std::filesystem::path dataFile(std::string_view name) const;
  DataLocation dataLocation() const;
  // What the log session's steps use of this run: the station's services and the entry
  // line's buffers.
  LogSessionContext logSessionContext();

 private:
  // Built first and gone last: every name below but the buffers is one of its members.
  std::unique_ptr<Station> station_;

 public:
  Station& station;

  Screen& screen;
  Keyboard& keyboard;
  KeyInbox& keys;
  Clock& clock;
  Timer& timer;
  KeyLine& keyLine;
  Speaker& speaker;
  EventLoop& loop;
  std::filesystem::path& workDir;

  SetupFile& setupFile;
  StationSettings& settings;
  MultiplierChoice& multipliers;
  CwMessageTexts& cwMessages;
  KvlIni& kvlIni;
  CwKeyer& keyer;
  NoticeQueue& notices;
  StatusPanel& panel;
  // The log and its totals; the last three are the session's own members.
  LogSession& session;
  LogStore& log;
  TotalsFile& totalsFile;
  ContestTotals& totals;
  std::optional<std::string>& fatalError;
  LogBackup& backup;
  RadioLink& radio;
  CheckFileLoader& checkFiles;
  SharedLogFeed& sharedLog;

  // The screens' buffers.
  QsoEntryState entry;
  RecentQsos recent;
  // The log as the screens that read or write it are given it, over the buffers above.
  LogAccess logAccess{station, entry, recent};
};

// The calls of the station's functions (src/station/main_screen.h) that the main loop and the
// tests still make with this run's state.
void DrawScoreBox(Program& p);
Task<> RedrawMainScreen(Program& p);

}  // namespace kvl
