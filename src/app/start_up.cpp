// Start-up runs in a fixed order; a restart runs it again on a fresh station.
#include "app/start_up.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contest_files/station_log_check.h"
#include "data/cw_message_file.h"
#include "data/setup_file.h"
#include "rules/vocabulary.h"
#include "station/gmt_offset_check.h"
#include "station/log_session.h"
#include "station/radio_start.h"
#include "station/shared_log_feed.h"
#include "station/station.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

// A transmitter left keyed by a run that was killed comes up now, not at the first sending;
// but the port of a log another KVL holds is that KVL's. A port that cannot be had is said
// when CW is first sent, as before.
void LiftKeyLineOfTheCwPort(Station& station) {
  if (station.session.owns() && station.settings.cwPort >= 1 && station.settings.cwPort <= 4)
    station.keyLine.open(station.settings.cwPort);
}

}  // namespace

Task<> StartUp(Station& station) {
  // The Morse table and the key-line devices are constants the keyer holds from its
  // construction; the key codes are fixed by the keyboard backend, and the terminal has no
  // function-key label line of its own to switch off.
  for (std::string& notice : ReadCwMessageFile(station.workFile("CWKEYS.INI"), station.cwMessages))
    station.notices.post(std::move(notice));
  station.page.checkLogWith([&station](std::vector<Qso> qsos) {
    const int hours =
        station.kvlIni.cabrillo ? station.kvlIni.cabrillo->hours() : CabrilloSettings::DefaultContestHours;
    return CheckStationLog(station.settings, hours, std::move(qsos), station.checkFiles.lists());
  });
  station.readKvlIni();
  if (station.kvlIni.sharedLog) StartSharedLog(station, *station.kvlIni.sharedLog);
  Status opened = station.setupFile.open(station.workFile("KVL.SYS"));
  station.settings = DeriveSettings(station.setupFile.readRecord());
  station.multipliers = DetermineHomeLocation(station.settings.location);
  StartRadio(station);
  // A lock that cannot be taken for another reason is told by the open step, with the file.
  (void)station.session.claim(station.dataLocation());
  station.startCluster();
  LiftKeyLineOfTheCwPort(station);
  // Told with the background's news, so it never waits for a key.
  if (std::optional<std::string> notice = GmtOffsetNotice(station.clock.read(), station.settings.gmtOffset)) {
    station.notices.post(std::move(*notice));
  }
  station.screen.setColors(Colour::LightGray, Colour::Black);
  station.screen.clear();
  // Without KVL.SYS the settings are those of an empty record; the operator must know why.
  if (!opened) co_await ShowMessage(station.screen, station.keys, opened.message(), MessageKind::Problem);
  if (station.session.lock.heldElsewhere())
    co_await ShowMessage(station.screen, station.keys, LogInUseText(station.dataLocation()), MessageKind::Problem);
}

}  // namespace kvl
