// The CW port's device is compared with every link resolved, so that another name for it (a
// link under /dev/serial) is refused too.
#include "station/radio_start.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "station/notice_queue.h"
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

bool KeysThroughRadio(const Station& station) {
  return station.kvlIni.cw && station.kvlIni.cw->keyer == CwKeyerKind::Radio;
}

// The keyer's failures are its own to tell; the radio tells the others (a tune, PTT) itself.
// The operator pressed a key for what failed and waits in the same field, so the text goes on
// row 24 now rather than at the next field.
void KeyThroughRadio(Station& station) {
  station.keyer.keyThroughRadio(station.radio);
  station.radio.watchFailures([&station](const RigCommandFailure& failure) {
    const bool keyers = failure.kind == RigCommand::Kind::SendMorse || failure.kind == RigCommand::Kind::StopMorse ||
                        failure.kind == RigCommand::Kind::KeyerSpeed;
    if (!keyers) return false;
    if (const std::optional<std::string> text = station.keyer.radioRefused(failure)) {
      station.notices.post(*text);
      ShowWaitingNotice(station.screen, station.notices);
    }
    return true;
  });
}

void StartRadioOnly(Station& station) {
  if (!station.kvlIni.rig) return;
  const RigSettings& rig = *station.kvlIni.rig;
  if (IsCwPort(station.settings.cwPort, rig.port.device)) {
    const IniProblem refused{"KVL.INI", rig.deviceLine, "[rig] device", rig.port.device + " is the CW port"};
    station.notices.post(refused.text());
    return;
  }
  station.radio.start(rig.port);
}

}  // namespace

void StartRadio(Station& station) {
  StartRadioOnly(station);
  if (!KeysThroughRadio(station)) return;
  if (!station.radio.on()) {
    station.notices.post("KVL.INI [cw] keyer = radio: no [rig] radio is on, so the CW port keys the CW");
    return;
  }
  KeyThroughRadio(station);
}

}  // namespace kvl
