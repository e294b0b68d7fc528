// Turns the radio on as KVL.INI's [rig] section asks, once KVL.SYS has named the CW port.
#pragma once

namespace kvl {

class Station;

// A [rig] device that is the CW port's is refused with a KVL.INI notice and the radio stays
// off: opening it for the radio would raise DTR and key the transmitter.
void StartRadio(Station& station);

}  // namespace kvl
