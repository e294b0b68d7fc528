// Turns the radio on as KVL.INI's [rig] section asks, once KVL.SYS has named the CW port.
#pragma once

namespace kvl {

class Station;

// A [rig] device that is the CW port's is refused with a KVL.INI notice and the radio stays
// off: opening it for the radio would raise DTR and key the transmitter. With [cw] keyer =
// radio the keyer's texts go to the radio once it is on; without a radio they stay on the key
// line, and a notice says why.
void StartRadio(Station& station);

}  // namespace kvl
