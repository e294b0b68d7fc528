// The county look-up on the committed shapes, at the points scripts/convert-boundaries
// computed (tests/rules/county_points.csv), which d3-geo confirms on the source topology.
#include "rules/county_locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/county_names.h"
#include "rules/vocabulary.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const fs::path TestDir = fs::path(__FILE__).parent_path();
const fs::path PointsFile = TestDir / "county_points.csv";
const fs::path CheckerDir = TestDir / "boundary_check";
const fs::path SourceTopology = TestDir.parent_path().parent_path() / "data" / "boundaries" / "counties-10m.json";

struct TestPoint {
  std::string kind;  // interior (of the county's largest part), part (another part), edge
  std::string county;
  std::string across;  // for an edge point, the county on the line's other side
  GeoPoint at;
};

std::vector<TestPoint> ReadTestPoints() {
  std::istringstream lines(ReadFileBytes(PointsFile));
  std::vector<TestPoint> points;
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    TestPoint point;
    std::string lon, lat;
    std::getline(fields, point.kind, ',');
    std::getline(fields, point.county, ',');
    std::getline(fields, point.across, ',');
    std::getline(fields, lon, ',');
    std::getline(fields, lat, ',');
    point.at = {std::stod(lon), std::stod(lat)};
    points.push_back(point);
  }
  return points;
}

std::string ShellWord(const fs::path& path) {
  std::string word = "'";
  for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string RunCommand(const std::string& command, bool& succeeded) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string output;
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
  succeeded = pclose(pipe.release()) == 0;
  return output;
}

// A point `km` from `from` towards `to`, on the plane the look-up measures on.
GeoPoint Toward(GeoPoint from, GeoPoint to, double km) {
  const double kx = 111.32 * std::cos(from.lat * 3.141592653589793 / 180);
  const double dx = (to.lon - from.lon) * kx;
  const double dy = (to.lat - from.lat) * 110.574;
  const double length = std::hypot(dx, dy);
  return {from.lon + dx / length * km / kx, from.lat + dy / length * km / 110.574};
}

class CountyLocatorOnTheShapes : public ::testing::Test {
 protected:
  BoundaryShapes shapes;
  CountyLocator locator{shapes};
  std::vector<TestPoint> points = ReadTestPoints();
};

TEST_F(CountyLocatorOnTheShapes, EveryCountysInteriorAndEveryPartIsItsOwn) {
  std::set<std::string> withInterior;
  for (const TestPoint& point : points) {
    if (point.kind == "edge") continue;
    if (point.kind == "interior") withInterior.insert(point.county);
    const CountyFix fix = locator.locate(point.at);
    EXPECT_EQ(fix.county, point.county) << point.kind << " " << point.at.lon << "," << point.at.lat;
    EXPECT_EQ(fix.state, "CA");
    EXPECT_FALSE(fix.across.empty()) << point.county;
    EXPECT_NE(fix.across, point.county);
  }
  EXPECT_EQ(withInterior, std::set<std::string>(CountyList.begin(), CountyList.end()));
  EXPECT_TRUE(std::ranges::any_of(points, [](const TestPoint& p) { return p.kind == "part" && p.county == "LAX"; }))
      << "Santa Catalina, a second part of Los Angeles County";
}

// Twice the accuracy off each of Santa Clara's lines the look-up gives the side's own county,
// the neighbour across it, and no "near".
TEST_F(CountyLocatorOnTheShapes, BothSidesOfEverySantaClaraLineAtTwiceTheAccuracy) {
  std::set<std::string> neighbours;
  for (const TestPoint& point : points) {
    if (point.kind != "edge") continue;
    const std::string pair = point.county + "/" + point.across;
    neighbours.insert(point.county == "SCLA" ? point.across : point.county);
    const CountyFix fix = locator.locate(point.at);
    EXPECT_EQ(fix.county, point.county) << pair;
    EXPECT_EQ(fix.across, point.across) << pair;
    EXPECT_GE(fix.lineKm, 1.5 * BoundaryAccuracyKm) << pair;
    EXPECT_LE(fix.lineKm, 2 * BoundaryAccuracyKm + 0.01) << pair;
    EXPECT_FALSE(fix.nearLine()) << pair;
    EXPECT_EQ(PlaceText(fix), point.county);
  }
  EXPECT_EQ(neighbours, (std::set<std::string>{"ALA", "MER", "SBEN", "SCRUZ", "SMAT", "STAN"}));
}

// Half way from each edge point to its partner across the line lies the line itself; a
// kilometre in from it, on either side, is near the line, and says so from that side.
TEST_F(CountyLocatorOnTheShapes, AKilometreFromALineIsNearItFromEitherSide) {
  int pairs = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const TestPoint& side = points[i];
    const TestPoint& other = points[i + 1];
    if (side.kind != "edge" || side.across != other.county || other.across != side.county) continue;
    ++pairs;
    ++i;
    const GeoPoint onLine{(side.at.lon + other.at.lon) / 2, (side.at.lat + other.at.lat) / 2};
    for (const TestPoint* from : {&side, &other}) {
      const CountyFix fix = locator.locate(Toward(onLine, from->at, 1.0));
      EXPECT_EQ(fix.county, from->county);
      EXPECT_EQ(fix.across, from->across);
      EXPECT_NEAR(fix.lineKm, 1.0, 0.6) << from->county << "/" << from->across;
      EXPECT_TRUE(fix.nearLine());
      const std::string text = "near the " + from->county + "/" + from->across +
                               " line (\xF1"
                               "2 km)";
      EXPECT_EQ(NearLineText(fix), text);
      EXPECT_EQ(PlaceText(fix), text);
    }
  }
  EXPECT_EQ(pairs, 6);
}

TEST_F(CountyLocatorOnTheShapes, OutsideCaliforniaTheStateOrNothing) {
  const struct {
    GeoPoint at;
    const char* state;
  } cases[] = {
      {{-119.81, 39.53}, "NV"},  // Reno
      {{-122.68, 45.52}, "OR"},  // Portland
      {{-77.03, 38.90}, "DC"},   // Washington
      {{-157.86, 21.31}, "HI"},  // Honolulu
      {{-125.50, 36.00}, ""},    // the Pacific, far off the coast
      {{-116.95, 32.40}, ""},    // Mexico
  };
  for (const auto& c : cases) {
    const CountyFix fix = locator.locate(c.at);
    EXPECT_EQ(fix.county, "") << c.state;
    EXPECT_EQ(fix.state, c.state);
    EXPECT_FALSE(fix.nearLine());
    EXPECT_EQ(PlaceText(fix), "outside California");
  }
}

// A county line shared by no other county of the list is no line to cross: Del Norte's
// nearest is Siskiyou or Humboldt, never Oregon.
TEST_F(CountyLocatorOnTheShapes, TheNearestLineIsAnotherCountysNeverTheStateLine) {
  const CountyFix fix = locator.locate({-123.95, 41.95});  // Del Norte, by the Oregon line
  EXPECT_EQ(fix.county, "DELN");
  EXPECT_TRUE(fix.across == "SISK" || fix.across == "HUMB") << fix.across;
  EXPECT_GT(fix.lineKm, 10);
}

// The checker's own point-in-polygon and reading of the topology: a point that is not in its
// county there, or in two, is named.
TEST(CountyLocatorPoints, D3GeoFindsEachPointInItsCountyAlone) {
  if (!fs::exists(CheckerDir / "node_modules" / "d3-geo")) {
    GTEST_SKIP() << "d3-geo is not installed: scripts/install-boundary-check (make test) installs it";
  }
  TempDir dir;
  std::string names;
  for (std::size_t i = 0; i < CountyList.size(); ++i)
    names += std::string(CountyList[i]) + " " + std::string(CountyNames[i]) + "\n";
  WriteFileBytes(dir / "county_names.txt", names);
  bool succeeded = false;
  const std::string output =
      RunCommand("node " + ShellWord(CheckerDir / "check_points.mjs") + " " + ShellWord(SourceTopology) + " " +
                     ShellWord(PointsFile) + " " + ShellWord(dir / "county_names.txt"),
                 succeeded);
  ASSERT_TRUE(succeeded) << output;
  EXPECT_EQ(output, "checked " + std::to_string(ReadTestPoints().size()) + "\n");
}

// Shapes of the test's own: a county with a hole that is another county, a county of two
// parts, and a state around them with a strip of water between two of them.
class CountyLocatorOnOwnShapes : public ::testing::Test {
 protected:
  static std::vector<GeoPoint> Square(double west, double south, double east, double north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}};
  }
  std::vector<BoundaryShape> counties = {
      {"RING", "Ring", {{Square(0, 0, 1, 1), {Square(0.4, 0.4, 0.6, 0.6)}}}},
      {"HOLE", "Hole", {{Square(0.4, 0.4, 0.6, 0.6), {}}}},
      {"ISLE", "Isle", {{Square(2, 0, 3, 1), {}}, {Square(2, 2, 2.5, 2.5), {}}}},
  };
  std::vector<BoundaryShape> states = {
      {"CA", "California", {{Square(-1, -1, 4, 4), {}}}},
      {"NV", "Nevada", {{Square(4, -1, 6, 4), {}}}},
  };
  CountyLocator locator{counties, states};
};

TEST_F(CountyLocatorOnOwnShapes, AHoleIsTheCountyInItAndASecondPartItsOwn) {
  const struct {
    GeoPoint at;
    const char* county;
    const char* across;
  } cases[] = {
      {{0.5, 0.5}, "HOLE", "RING"},
      {{0.2, 0.5}, "RING", "HOLE"},
      {{2.25, 2.25}, "ISLE", "RING"},
      {{2.5, 0.5}, "ISLE", "RING"},
  };
  for (const auto& c : cases) {
    const CountyFix fix = locator.locate(c.at);
    EXPECT_EQ(fix.county, c.county) << c.at.lon << "," << c.at.lat;
    EXPECT_EQ(fix.across, c.across) << c.at.lon << "," << c.at.lat;
    EXPECT_EQ(fix.state, "CA");
  }
  // From the middle of the hole to its edge: 0.1 degree of latitude.
  EXPECT_NEAR(locator.locate({0.5, 0.5}).lineKm, 11.06, 0.05);
}

// A position just off a county's shore is that county's (its shapes end at a generalised
// shore); farther out it is none, and in another state it is that state's even beside a line.
TEST_F(CountyLocatorOnOwnShapes, OffTheShoreWithinTheAccuracyIsTheNearestCounty) {
  const double degreesPerKm = 1 / 111.32;
  const struct {
    GeoPoint at;
    const char* county;
    const char* state;
  } cases[] = {
      {{1 + 2.5 * degreesPerKm, 0.5}, "RING", "CA"},
      {{2 - 2.5 * degreesPerKm, 0.5}, "ISLE", "CA"},
      {{1.5, 0.5}, "", "CA"},
      {{-0.5, 0.5}, "", "CA"},
      {{3.5, 3.5}, "", "CA"},
      {{4.01, 0.5}, "", "NV"},
  };
  for (const auto& c : cases) {
    const CountyFix fix = locator.locate(c.at);
    EXPECT_EQ(fix.county, c.county) << c.at.lon << "," << c.at.lat;
    EXPECT_EQ(fix.state, c.state) << c.at.lon << "," << c.at.lat;
  }
  const std::vector<BoundaryShape> nevadaBesideIsle = {{"NV", "Nevada", {{Square(3.01, 0, 4, 1), {}}}}};
  const CountyLocator beside(counties, nevadaBesideIsle);
  EXPECT_EQ(beside.locate({3.02, 0.5}).county, "");
  EXPECT_EQ(beside.locate({3.02, 0.5}).state, "NV");
}

}  // namespace
}  // namespace kvl::test
