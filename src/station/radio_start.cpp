// The CW port's device is compared with every link resolved, so that another name for it (a
// link under /dev/serial) is refused too.
#include "station/radio_start.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace kvl {
namespace {

// CW port n is the n-th of the PC's serial ports, as the key line opens them.
std::string CwPortDevice(int cwPort) { return "/dev/ttyS" + std::to_string(cwPort - 1); }

bool IsCwPort(const Program& p, const std::string& device) {
  if (p.settings.cwPort < 1 || p.settings.cwPort > 4) return false;
  const std::string cwDevice = CwPortDevice(p.settings.cwPort);
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(device, error);
  return device == cwDevice || (!error && resolved == std::filesystem::weakly_canonical(cwDevice, error));
}

}  // namespace

void StartRadio(Program& p) {
  if (!p.kvlIni.rig) return;
  const RigSettings& rig = *p.kvlIni.rig;
  if (IsCwPort(p, rig.port.device)) {
    const IniProblem refused{"KVL.INI", rig.deviceLine, "[rig] device", rig.port.device + " is the CW port"};
    p.notices.post(refused.text());
    return;
  }
  p.radio.start(rig.port);
}

}  // namespace kvl
