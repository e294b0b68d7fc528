// Times no clock shows (hours above 23, minutes above 59), which earlier versions stored as
// typed: a log robot refuses the whole log for one of them, so the entry run names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/qso.h"

namespace kvl {

// The QSO as the operator finds it with F2: its Seq, after its position in a shared log ("1-0037").
std::string QsoName(const Qso& qso);

// "Seq 0002, 0004, 0005", as many names as fit in `width`, then " and N more".
std::string NamedQsos(const std::vector<std::string>& names, std::size_t width);

}  // namespace kvl
