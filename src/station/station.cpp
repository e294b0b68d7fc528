// Builds the station's services over the PC's parts, in the order station.h gives.
#include "station/station.h"

#include <utility>

#include "data/text.h"
#include "station/band_map.h"

namespace kvl {

Station::Station(const Platform& platform)
    : screen(platform.screen),
      keyboard(platform.keyboard),
      clock(platform.clock),
      timer(platform.timer),
      keyLine(platform.keyLine),
      speaker(platform.speaker),
      loop(platform.loop),
      workDir(platform.workDir),
      keyer(platform.keyLine, platform.speaker, platform.loop),
      voice(platform.voicePlayer, platform.ptt, platform.loop),
      panel(platform.sidePanel, platform.loop, platform.clock, settings, keyer),
      radio(platform.loop, screen, notices, panel),
      gps(platform.loop, screen, notices, panel, settings),
      cluster(platform.loop, platform.timer, notices, panel),
      page(platform.loop, {session, settings, multipliers, checkFiles, notices}) {
  // The operator pressed a key for the message that failed and waits in the same field, so
  // the text goes on row 24 now, before any notice still waiting for the next field.
  voice.onProblem = [this](const std::string& text) { ShowOnNoticeRow(screen, text); };
}

void Station::readKvlIni() {
  kvlIni = ReadKvlIni(workFile("KVL.INI"));
  for (const IniProblem& problem : kvlIni.problems) notices.post(problem.text());
  if (kvlIni.backup)
    backup.start(kvlIni.backup->directory, [this](std::string text) { notices.post(std::move(text)); });
  // A PTT of the radio that cannot work is said at start, not first on the air.
  if (kvlIni.voice) {
    const PttChoice ptt = ChoosePtt(*kvlIni.voice, kvlIni.rig, 0);
    if (!ptt.problem.empty()) notices.post(ptt.problem);
  }
  if (kvlIni.check) checkFiles.start(*kvlIni.check, [this](std::string text) { notices.post(std::move(text)); });
  if (kvlIni.web) page.start(*kvlIni.web);
  if (kvlIni.gps) gps.start(*kvlIni.gps);
}

void Station::startCluster() {
  if (!kvlIni.cluster) return;
  // Many nodes drop a call's older session when it logs in again, so a second KVL on the log
  // would keep throwing the first off.
  if (!session.owns()) {
    notices.post("Cluster not connected: another KVL holds the log and its cluster");
    return;
  }
  const std::string login = kvlIni.cluster->login.value_or(TrimRight(settings.stationCall));
  if (login.empty()) {
    notices.post("KVL.INI [cluster] login: not given, and the setup names no station call");
    return;
  }
  const BandMapSources sources = BandMapSourcesOf(*this);
  cluster.start(*kvlIni.cluster, login, [sources] { return CurrentBandMap(sources); });
}

std::filesystem::path Station::workFile(std::string_view name) const { return workDir / std::string(name); }

std::filesystem::path Station::dataFile(std::string_view name) const { return dataLocation().file(name); }

DataLocation Station::dataLocation() const { return {workDir, settings.dataPath}; }

}  // namespace kvl
