/*
 * Checks the county and state outlines against the county lists and against coarse boxes of
 * longitude and latitude. Each test builds its own BoundaryShapes, so none depends on another. Two
 * tests compare codes and names only; the geometry test sends outer rings and holes alike through
 * ForEachRing and asks a Box whether their points lie inside it.
 */
#include "data/boundary_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "rules/county_names.h"
#include "rules/vocabulary.h"

namespace kvl::test {
namespace {

struct Box {
  double west, south, east, north;
  // The edges count as inside, so a point at longitude 180 or -180 exactly still fits the national
  // box.
  bool holds(const GeoPoint& p) const { return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north; }
};

// Every ring the decoder gives, so that one wrong step shows wherever it lands.
template <typename Check>
void ForEachRing(const std::vector<BoundaryShape>& shapes, Check check) {
  for (const BoundaryShape& shape : shapes) {
    for (const GeoPolygon& part : shape.parts) {
      check(shape, part.outer);
      for (const auto& hole : part.holes) check(shape, hole);
    }
  }
}

TEST(BoundaryShapes, CountiesAreTheCountyListsWithTheirNames) {
  const BoundaryShapes shapes;
  ASSERT_EQ(shapes.counties().size(), CountyList.size());
  // Shapes and lists are matched by position, so the order matters too; the size assertion above
  // keeps the index in range.
  for (std::size_t i = 0; i < CountyList.size(); ++i) {
    EXPECT_EQ(shapes.counties()[i].code, CountyList[i]);
    EXPECT_EQ(shapes.counties()[i].name, CountyNames[i]);
  }
}

TEST(BoundaryShapes, StatesAreTheFiftyAndTheDistrict) {
  const BoundaryShapes shapes;
  std::set<std::string> codes;
  for (const BoundaryShape& state : shapes.states()) codes.insert(state.code);
  // The set folds repeated codes together, so 51 is the number of distinct codes, not of shapes.
  EXPECT_EQ(codes.size(), 51u);
  for (const char* code : {"AK", "CA", "DC", "HI", "NV", "OR", "WY"}) EXPECT_TRUE(codes.contains(code)) << code;
  for (const char* code : {"PR", "GU", "VI"}) EXPECT_FALSE(codes.contains(code)) << code;
}

// A fault in the grid's steps or scale moves points out of the state, or leaves a ring closed
// or too short to have an inside.
TEST(BoundaryShapes, EveryRingIsOpenAndLiesWhereItsShapeIs) {
  const BoundaryShapes shapes;
  const Box california{-124.5, 32.5, -114.1, 42.1};
  ForEachRing(shapes.counties(), [&](const BoundaryShape& county, const std::vector<GeoPoint>& ring) {
    ASSERT_GE(ring.size(), 3u) << county.code;
    EXPECT_FALSE(ring.front().lon == ring.back().lon && ring.front().lat == ring.back().lat) << county.code;
    EXPECT_TRUE(std::ranges::all_of(ring, [&](const GeoPoint& p) { return california.holds(p); })) << county.code;
  });
  // Alaska reaches across the 180th meridian, so the longitudes span the whole globe and only the
  // latitudes narrow this box.
  const Box unitedStates{-180.0, 18.5, 180.0, 71.5};
  ForEachRing(shapes.states(), [&](const BoundaryShape& state, const std::vector<GeoPoint>& ring) {
    ASSERT_GE(ring.size(), 3u) << state.code;
    EXPECT_TRUE(std::ranges::all_of(ring, [&](const GeoPoint& p) { return unitedStates.holds(p); })) << state.code;
  });
  const auto nevada = std::ranges::find(shapes.states(), std::string("NV"), &BoundaryShape::code);
  ASSERT_NE(nevada, shapes.states().end());
  const Box nevadaBox{-120.1, 34.9, -113.9, 42.1};
  EXPECT_TRUE(std::ranges::all_of(nevada->parts.front().outer, [&](const GeoPoint& p) { return nevadaBox.holds(p); }));
}

}  // namespace
}  // namespace kvl::test
