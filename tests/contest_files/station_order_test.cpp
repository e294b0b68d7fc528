// The QSOs of several positions in the station's order, each position's days counted over
// its own QSOs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_files/logged_qsos.h"
#include "data/qso_text.h"

namespace kvl {
namespace {

kvl::Qso At(int position, const std::string& gmt, const std::string& date = "") {
  kvl::Qso qso;
  qso.position = position;
  qso.time = TimeOfText(gmt);
  qso.date = DateOfText(date);
  return qso;
}

TEST(StationOrder, GoesByDayThenTimeOverEveryPosition) {
  struct Case {
    const char* name;
    std::vector<kvl::Qso> qsos;  // in Seqidx order
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"two positions interleave",
       {At(1, "1600"), At(1, "1630"), At(2, "1610"), At(2, "1640")},
       {"1:1600", "2:1610", "1:1630", "2:1640"}},
      {"the day after comes after every time of the first day",
       {At(1, "2350"), At(1, "0010"), At(2, "2355")},
       {"1:2350", "2:2355", "1:0010"}},
      // A time typed in by hand, earlier than the one before it, keeps the date it was stored with.
      {"stored dates decide the day",
       {At(1, "2350", "20261003"), At(1, "2340", "20261003"), At(2, "2345", "20261003"), At(2, "0005", "20261004")},
       {"1:2340", "2:2345", "1:2350", "2:0005"}},
      {"one minute keeps each position's own order",
       {At(2, "1600"), At(1, "1600"), At(2, "1600")},
       {"2:1600", "1:1600", "2:1600"}},
  };
  for (const Case& c : cases) {
    std::vector<kvl::Qso> qsos = c.qsos;
    PutInStationOrder(qsos, "10/03/26");
    std::vector<std::string> order;
    for (const kvl::Qso& qso : qsos) order.push_back(std::to_string(*qso.position) + ":" + TimeText(qso.time));
    EXPECT_EQ(order, c.order) << c.name;
  }
}

}  // namespace
}  // namespace kvl
