// The map: a shape for every multiplier the map can show, the worked ones filled, codes escaped.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/boundary_shapes.h"
#include "pages/contest_summary.h"
#include "pages/multiplier_map.h"

namespace kvl::test {
namespace {

// Draws the map from a small summary and reads the SVG text back as a list of paths, each with its
// classes and fill. Worked makes the summary from a station's location and the places it worked,
// and Paths cuts out the tags and has Attribute pick their values. The tests then count the shapes
// and gather the codes of the worked ones, once for a station outside the state and once for one
// inside it.
struct Path {
  std::string classes;
  std::string fill;
};

// Read without std::regex, whose matching recurses once per character of a long outline.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps "d" from matching the end of a longer name such as "id".
  const std::size_t start = tag.find(' ' + name + "=\"");
  if (start == std::string::npos) return {};
  // The 3 is the space, the equals sign and the opening quote: for ` d="M` found at 5, the value
  // starts at 5 + 1 + 3 = 9.
  const std::size_t value = start + name.size() + 3;
  return tag.substr(value, tag.find('"', value) - value);
}

std::vector<Path> Paths(const std::string& svg) {
  std::vector<Path> paths;
  for (std::size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    const std::string outline = Attribute(tag, "d");
    EXPECT_TRUE(outline.front() == 'M' && outline.back() == 'Z') << tag.substr(0, 80);
    paths.push_back({Attribute(tag, "class"), Attribute(tag, "fill")});
  }
  return paths;
}

ContestSummary Worked(std::string_view station, const std::vector<std::string>& locations) {
  // Band, mode and time are the same for all, so only the station and the locations shape the
  // result.
  std::vector<Qso> qsos;
  for (const std::string& location : locations) {
    Qso qso;
    qso.band = Band::B20;
    qso.mode = Mode::Cw;
    qso.time = 1200;
    qso.location = location;
    qsos.push_back(qso);
  }
  return SummariseContest(qsos, DetermineHomeLocation(station));
}

// Built on the first call and then shared by the tests.
const BoundaryShapes& Shapes() {
  static const BoundaryShapes shapes;
  return shapes;
}

TEST(MultiplierMap, OutOfStateTheFiftyEightCountiesTheWorkedOnesFilled) {
  const std::vector<Path> paths = Paths(MultiplierMapSvg(Shapes(), Worked("NV", {"SCLA", "LAX", "SF", "NV"})));
  ASSERT_EQ(paths.size(), 58u);
  std::set<std::string> worked;
  std::set<std::string> fills;
  for (const Path& path : paths) {
    EXPECT_EQ(path.classes.rfind("county ", 0), 0u) << path.classes;
    // "county worked " is 14 characters long, so the rest is the code.
    if (path.classes.find(" worked ") != std::string::npos) worked.insert(path.classes.substr(14));
    fills.insert(path.fill);
  }
  // NV was logged too, but it is no county and marks no shape.
  EXPECT_EQ(worked, (std::set<std::string>{"SCLA", "LAX", "SF"}));
  EXPECT_EQ(fills.size(), 2u);  // one colour for the worked, one for the missing
}

TEST(MultiplierMap, InStateTheStatesWithMarylandAndTheDistrictOneAndTheProvincesAList) {
  const ContestSummary summary = Worked("CA", {"MDC", "NV", "BC"});
  const std::vector<Path> paths = Paths(MultiplierMapSvg(Shapes(), summary));
  ASSERT_EQ(paths.size(), 51u);
  std::set<std::string> worked;
  for (const Path& path : paths) {
    EXPECT_EQ(path.classes.rfind("state ", 0), 0u) << path.classes;
    // "state worked " is 13 characters long.
    if (path.classes.find(" worked ") != std::string::npos) worked.insert(path.classes.substr(13));
  }
  // BC is worked as well but has no shape; it shows in the list below.
  EXPECT_EQ(worked, (std::set<std::string>{"MDC", "NV"}));  // MD and DC both draw MDC

  const std::string provinces = ProvinceListHtml(summary);
  EXPECT_NE(provinces.find("<li class=\"province worked\">BC"), std::string::npos);
  EXPECT_NE(provinces.find("<li class=\"province missing\">YT"), std::string::npos);
  EXPECT_EQ(provinces.find("NV"), std::string::npos);
  // Outside the state provinces do not count, so there is no list at all.
  EXPECT_EQ(ProvinceListHtml(Worked("NV", {"SF"})), "");
}

}  // namespace
}  // namespace kvl::test
