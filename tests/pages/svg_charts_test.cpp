// The charts: one bar per hour or per band and mode, each as tall as its count, texts escaped.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "pages/contest_summary.h"
#include "pages/svg_charts.h"

namespace kvl::test {
namespace {

// Reads the charts back as numbers: the heights of the bars are picked out of the SVG text in
// drawing order and compared with the QSOs that were put in. Contacts pass through
// SummariseContest first, so the tests cover the counting and the drawing together. Two tests use
// undated QSOs, and the one about quiet hours builds dated ones, because a gap across midnight
// needs the day.
std::vector<double> BarHeights(const std::string& svg) {
  std::vector<double> heights;
  // The class must be the first attribute, and [^>]* keeps the match inside one tag. A height with
  // a minus sign or an exponent does not match, so such a bar would be missing from the list and
  // not read as zero.
  const std::regex bar(R"re(<rect class="bar"[^>]* height="([0-9.]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
    heights.push_back(std::stod((*it)[1]));
  return heights;
}

ContestSummary Summary(const std::vector<std::pair<int, Mode>>& timesAndModes) {
  std::vector<Qso> qsos;
  for (const auto& [time, mode] : timesAndModes) {
    Qso qso;
    qso.band = Band::B20;
    qso.mode = mode;
    qso.time = time;
    qso.location = "SF";
    qsos.push_back(qso);
  }
  return SummariseContest(qsos, DetermineHomeLocation("NV"));
}

TEST(Charts, BarsScaleWithTheirCounts) {
  const ContestSummary summary = Summary({{1601, Mode::Cw},
                                          {1602, Mode::Cw},
                                          {1603, Mode::Phone},
                                          {1701, Mode::Cw},
                                          {1702, Mode::Cw},
                                          {1703, Mode::Cw},
                                          {1704, Mode::Cw},
                                          {1705, Mode::Cw},
                                          {1706, Mode::Cw}});
  const std::vector<double> rate = BarHeights(RateChartSvg(summary));
  ASSERT_EQ(rate.size(), 2u);
  // Only the ratio is checked, so the plot may change its size without breaking the test.
  EXPECT_DOUBLE_EQ(rate[0] * 2, rate[1]);  // 3 QSOs at 16Z, 6 at 17Z

  const std::vector<double> bands = BarHeights(BandModeChartSvg(summary));
  ASSERT_EQ(bands.size(), 16u);  // a CW and a phone bar on each of the eight bands
  EXPECT_GT(bands[6], 0);        // 20 m is the fourth band
  // Bars come in pairs, CW before phone, so the band at index 3 has bars 6 and 7. The log holds 2
  // + 6 = 8 CW QSOs and 1 by phone.
  EXPECT_DOUBLE_EQ(bands[6], 8 * bands[7]);
  EXPECT_EQ(bands[0], 0);
}

TEST(Charts, AnEmptyLogDrawsTheFrameWithoutBars) {
  const std::string svg = RateChartSvg(Summary({}));
  EXPECT_TRUE(BarHeights(svg).empty());
  EXPECT_NE(svg.find("No QSOs yet"), std::string::npos);
  // The closing tag is six characters long, so nothing may follow it, not even a line break.
  EXPECT_EQ(svg.rfind("</svg>"), svg.size() - 6);
}

TEST(Charts, TheHoursWithoutQsosBetweenTwoDatedOnesAreEmptyBars) {
  const auto qso = [](CivilDate date, int time) {
    Qso q;
    q.band = Band::B20;
    q.mode = Mode::Cw;
    q.time = time;
    q.date = date;
    q.location = "SF";
    return q;
  };
  // QSOs at 1605 and 1910 give bars for 16Z, 17Z, 18Z and 19Z, of which the middle two are empty:
  // 0, 1, 1, 0.
  const struct {
    const char* name;
    std::vector<Qso> qsos;
    std::vector<double> heightsZero;  // 1 for an empty bar
  } cases[] = {
      {"two quiet hours", {qso({2027, 1, 2}, 1605), qso({2027, 1, 2}, 1910)}, {0, 1, 1, 0}},
      {"across midnight and a month's end", {qso({2027, 1, 31}, 2301), qso({2027, 2, 1}, 110)}, {0, 1, 0}},
      {"a gap of days is no off-time", {qso({2027, 1, 2}, 1605), qso({2027, 1, 9}, 1605)}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> heights = BarHeights(RateChartSvg(SummariseContest(c.qsos, DetermineHomeLocation("NV"))));
    std::vector<double> zero;
    // Reducing heights to empty or not leaves the scale out, while comparing the vectors still
    // checks the number of bars.
    for (const double height : heights) zero.push_back(height == 0 ? 1 : 0);
    EXPECT_EQ(zero, c.heightsZero);
  }
}

}  // namespace
}  // namespace kvl::test
