// The QSOs of the electronic entry in date and time order: a log robot refuses a log whose
// QSO lines go back in time, as they do after a time typed in for an earlier QSO.
#pragma once

#include <string_view>
#include <vector>

#include "contest_files/qso_dates.h"
#include "data/qso.h"

namespace kvl {

struct DatedQso {
  const Qso* qso = nullptr;  // one of the QSOs given, which outlive this
  QsoDate date;
};

// Each QSO with the date the entry files give it (EntryFileDate, worked out in the order
// given, so a derived day changes where the listing's does), then ordered by that date and
// the time; Seq breaks ties, and QSOs equal in all three keep the order given.
std::vector<DatedQso> InDateAndTimeOrder(const std::vector<Qso>& qsos, std::string_view contestDate);

}  // namespace kvl
