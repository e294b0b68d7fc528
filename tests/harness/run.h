// One run of KVL as the screen and scenario tests reach it: the station, under the names of
// its services the tests use, and the buffers the main menu gives the screens. It names the
// station only, so that a change to the station's header rebuilds the tests that use it alone.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cw/cw_keyer.h"
#include "cw/voice_keyer.h"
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
#include "station/gps_link.h"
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
}  // namespace kvl

namespace kvl::test {

class Run {
 public:
  explicit Run(const Platform& platform);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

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
  VoiceKeyer& voice;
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
  GpsLink& gps;
  CheckFileLoader& checkFiles;
  SharedLogFeed& sharedLog;

  // The screens' buffers, as the main menu holds them (src/screens/main_loop.h).
  QsoEntryState entry;
  RecentQsos recent{};
  // The log as the screens that read or write it are given it, over the buffers above.
  LogAccess logAccess{station, entry, recent};
};

// The tests' older name for a run, which their bodies keep.
using Program = Run;

// The station's drawing (src/station/main_screen.h) with this run's state.
void DrawScoreBox(Run& p);
Task<> RedrawMainScreen(Run& p);

}  // namespace kvl::test
