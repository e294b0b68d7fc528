// KVL.INI: the settings beyond the setup screen. A feature is on only when its section is
// sound; every fault is named with the file, the line and the key.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/cabrillo_settings.h"
#include "data/cluster_settings.h"
#include "data/cw_settings.h"
#include "data/gps_settings.h"
#include "data/operating_settings.h"
#include "data/rig_settings.h"
#include "data/shared_log_settings.h"
#include "data/voice_settings.h"
#include "data/web_settings.h"

namespace kvl {

struct BackupSettings {
  std::filesystem::path directory;  // where the second copy of the log is kept
};

// The check files of the partial-call search; each is on when its own key is sound.
struct CheckSettings {
  std::optional<std::filesystem::path> scp;      // MASTER.SCP, one call a line
  std::optional<std::filesystem::path> history;  // a call-history CSV file
};

struct IniProblem {
  std::string file;  // the file's name as the operator knows it
  int line = 0;      // 0 when the fault is the whole file's
  std::string key;   // "[section] key", empty for a line that is no key at all
  std::string reason;
  // One line for row 24: "KVL.INI line 3, [backup] path: no such directory".
  std::string text() const;
};

struct KvlIni {
  std::optional<BackupSettings> backup;
  std::optional<CabrilloSettings> cabrillo;
  std::optional<RigSettings> rig;
  std::optional<CheckSettings> check;  // nothing when neither file is named soundly
  std::optional<SharedLogSettings> sharedLog;
  std::optional<WebSettings> web;          // the station page, on only when the section is there
  std::optional<ClusterSettings> cluster;  // nothing: no spots and no band map
  std::optional<CwSettings> cw;            // nothing keys as without the section: dtr
  std::optional<OperatingSettings> operating;
  std::optional<VoiceSettings> voice;
  std::optional<GpsSettings> gps;    // set by a sound [gps] section, even an empty one
  std::vector<IniProblem> problems;  // in the order of the file
};

struct KvlIniSection {
  std::string_view name;  // lower case, as the reader compares it
  std::span<const std::string_view> keys;
};

// Every section KVL.INI may hold, with the keys each takes: anything else in the file is named
// as unknown, and the help lists these.
std::span<const KvlIniSection> KvlIniSections();

// A missing file is no fault and leaves every feature off. Relative paths count from the
// file's own directory.
KvlIni ReadKvlIni(const std::filesystem::path& file);

}  // namespace kvl
