// Dates first, in the log's order, then the sort.
#include "contest_files/time_order.h"

#include <algorithm>
#include <tuple>

namespace kvl {

// Dates the QSOs in the order given, then sorts pointers to them by date, time and seq. Dating has
// to come first: the tracker sees a new day in a time that goes back, which sorting would hide.
std::vector<DatedQso> InDateAndTimeOrder(const std::vector<Qso>& qsos, std::string_view contestDate) {
  std::vector<DatedQso> dated;
  dated.reserve(qsos.size());
  QsoDateTracker derived(contestDate);
  for (const Qso& qso : qsos) dated.push_back({&qso, EntryFileDate(derived, qso)});
  const auto key = [](const DatedQso& d) {
    return std::tie(d.date.year, d.date.month, d.date.day, d.qso->time, d.qso->seq);
  };
  std::stable_sort(dated.begin(), dated.end(),
                   [&key](const DatedQso& a, const DatedQso& b) { return key(a) < key(b); });
  return dated;
}

}  // namespace kvl
