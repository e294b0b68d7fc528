// The CW port's device is compared with every link resolved, so that another name for it (a
// link under /dev/serial) is refused too.
#include "station/radio_start.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "station/station.h"

namespace kvl {
namespace {

// CW port n is the n-th of the PC's serial ports, as the key line opens them.
std::string CwPortDevice(int cwPort) { return "/dev/ttyS" + std::to_string(cwPort - 1); }

bool IsCwPort(int cwPort, const std::string& device) {
  if (cwPort < 1 || cwPort > 4) return false;
  const std::string cwDevice = CwPortDevice(cwPort);
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(device, error);
  return device == cwDevice || (!error && resolved == std::filesystem::weakly_canonical(cwDevice, error));
}

}  // namespace

void StartRadio(Station& station) {
  if (!station.kvlIni.rig) return;
  const RigSettings& rig = *station.kvlIni.rig;
  if (IsCwPort(station.settings.cwPort, rig.port.device)) {
    const IniProblem refused{"KVL.INI", rig.deviceLine, "[rig] device", rig.port.device + " is the CW port"};
    station.notices.post(refused.text());
    return;
  }
  station.radio.start(rig.port);
}

}  // namespace kvl
