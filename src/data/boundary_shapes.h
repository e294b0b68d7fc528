// The outlines of the host state's counties and of the states, from the Census Bureau's 2017
// cartographic boundaries (scripts/convert-boundaries writes them into boundary_data.inc): what
// the county look-up and the station's map draw from.
#pragma once

#include <string>
#include <vector>

namespace kvl {

struct GeoPoint {
  double lon = 0;  // degrees
  double lat = 0;
};

// An outer ring and the holes cut out of it; each ring open (its last point is not its first).
struct GeoPolygon {
  std::vector<GeoPoint> outer;
  std::vector<std::vector<GeoPoint>> holes;
};

struct BoundaryShape {
  std::string code;
  std::string name;
  std::vector<GeoPolygon> parts;
};

// Decodes the committed data once; the Station (or a test) owns one.
class BoundaryShapes {
 public:
  BoundaryShapes();
  // California's 58, in the order of the county list; code is the contest's ("SCLA").
  const std::vector<BoundaryShape>& counties() const { return counties_; }
  // The 50 states and DC by postal code; code is the two-letter postal code ("NV").
  const std::vector<BoundaryShape>& states() const { return states_; }

 private:
  std::vector<BoundaryShape> counties_;
  std::vector<BoundaryShape> states_;
};

}  // namespace kvl
