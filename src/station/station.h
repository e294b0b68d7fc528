// The station: the services that live for one run of KVL, built over the PC's parts. A
// restart builds a fresh station, so nothing of one run's state reaches the next.
#pragma once

#include <filesystem>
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
#include "rules/vocabulary.h"
#include "station/cluster_service.h"
#include "station/gps_link.h"
#include "station/log_session.h"
#include "station/notice_queue.h"
#include "station/radio_link.h"
#include "station/shared_log_feed.h"
#include "station/station_page_service.h"
#include "station/station_platform.h"
#include "station/status_panel.h"
#include "ui/key_inbox.h"

namespace kvl {

// The members are built in the order they are declared and go in the reverse order, so each
// group below is built from the groups above it and stops before any of them goes.
class Station {
 public:
  explicit Station(const Platform& platform);
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Reads KVL.INI, names its faults among the notices and starts the backup and the check
  // files' loader its sections turn on.
  void readKvlIni();
  // Connects to the cluster KVL.INI names, once KVL.SYS has given the station's call and the
  // log's lock is taken: only the KVL that holds the log connects.
  void startCluster();

  // A file of the current directory (KVL.SYS, CWKEYS.INI, KVL.INI).
  std::filesystem::path workFile(std::string_view name) const;
  // The data path followed directly by the name (KVL.MDB, KVL.DAT, entry files).
  std::filesystem::path dataFile(std::string_view name) const;
  // The data path and the work directory, as the log session finds its files.
  DataLocation dataLocation() const;

  // The PC's parts: shared by every station of a session, they outlive this one.
  Screen& screen;
  Keyboard& keyboard;  // only asked whether the program must end, by the long walks
  Clock& clock;
  Timer& timer;
  KeyLine& keyLine;
  Speaker& speaker;
  EventLoop& loop;
  std::filesystem::path workDir;

  // The settings: KVL.SYS as the setup saves it and the multiplier list its location
  // chooses, CWKEYS.INI's texts, KVL.INI. Start-up reads them after construction, in a fixed
  // order, and F3 and F4 change KVL.SYS's; so every service below reads them when it works,
  // never once as it is built.
  SetupFile setupFile;
  StationSettings settings;
  MultiplierChoice multipliers;
  CwMessageTexts cwMessages;
  KvlIni kvlIni;

  // The key the loop hands to the screen's wait.
  KeyInbox keys;

  // The keyer over the key line and the speaker; the loop gives it Esc while it sends.
  CwKeyer keyer;
  // The recorded messages of phone over the sound device and the PTT; the loop gives it Esc
  // while it plays, and it tells the notices of a device that could not play.
  VoiceKeyer voice;

  // Row 24's news from the background. The backup, the radio, the check files and the shared
  // log post here, some from threads of their own, so it is built before them and goes after
  // the last has stopped.
  NoticeQueue notices;

  // The status panel beside the screen, drawn every second from the settings and the keyer;
  // the log session, the radio and the shared log show their state on it.
  StatusPanel panel;

  // The log of the run: its lock, KVL.MDB, KVL.DAT and the totals. Start-up takes the lock
  // and the main screen's first redraw opens the files; everything below copies, reads or
  // changes the log, so it closes after all of them have stopped.
  LogSession session;
  // Set when the log cannot be used at all (a KVL.MDB that is not a database): the program
  // says why and ends.
  std::optional<std::string> fatalError;

  // What works in the background, started by start-up and stopped in this order, last first.
  // The backup tells the notices from its worker; it makes a copy asked for before it stops.
  LogBackup backup;
  // Started once KVL.SYS has named the CW port, which the radio may not use; tells the
  // notices and the panel from the loop.
  RadioLink radio;
  // The GPS through gpsd, started by a [gps] section; tells the notices and the panel from the
  // loop, and reads the station's county to know when to offer a move.
  GpsLink gps;
  // Tells the notices why a file was not read; the entry line's hints read its lists.
  CheckFileLoader checkFiles;
  // The DX cluster's spots; tells the notices of each fault from the loop, and draws the band
  // map on the panel from the radio, the log and the check files.
  ClusterService cluster;

  // The live page of [web]: reads the log, the settings and the check files on the loop and
  // hands its server threads snapshots; tells the notices why it is off.
  StationPageService page;
  // The shared log's link; declared last, so it goes first and its news finds the log open.
  SharedLogFeed sharedLog;
};

}  // namespace kvl
