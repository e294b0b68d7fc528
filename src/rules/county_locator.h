// The county a position is in, from the county shapes: the look-up of a mobile's receiver. The
// shapes are generalised, so a position near a line is told as near it, never as on it.
#pragma once

#include <string>
#include <vector>

#include "data/boundary_shapes.h"

namespace kvl {

// How far the shapes' lines may lie from the true ones (the README gives the figures), and
// the margin beyond that within which a position counts as near a line.
inline constexpr double BoundaryAccuracyKm = 2.0;
inline constexpr double NearLineMarginKm = 1.0;

struct CountyFix {
  std::string county;  // the contest's code; empty outside the host state's counties
  std::string state;   // the postal code of the state the position is in ("CA" in a county); empty in none
  std::string across;  // the nearest other county, when in a county
  double lineKm = 0;   // the distance to that county's line
  // Within the shapes' accuracy plus the margin of the line to `across`.
  bool nearLine() const;
};

// Point in polygon over every part of a shape and its holes, with each part's bounding box
// tried first, so that a look-up reads only the few shapes around the position.
class CountyLocator {
 public:
  explicit CountyLocator(const BoundaryShapes& shapes);
  // Shapes of any kind (a test's own). The shapes must outlive the locator, which keeps only
  // references to them and its boxes.
  CountyLocator(const std::vector<BoundaryShape>& counties, const std::vector<BoundaryShape>& states);

  CountyFix locate(GeoPoint position) const;

  struct Box {
    double west = 0, south = 0, east = 0, north = 0;
  };
  struct PartBox {
    std::size_t shape = 0;
    std::size_t part = 0;
    Box box;
  };

 private:
  const BoundaryShape* containing(const std::vector<BoundaryShape>& shapes, const std::vector<PartBox>& boxes,
                                  GeoPoint position) const;
  // The county whose outline is within the shapes' accuracy plus the margin, or none.
  const BoundaryShape* nearestCounty(GeoPoint position) const;
  void findNearestOtherCounty(const BoundaryShape& home, GeoPoint position, CountyFix& fix) const;

  const std::vector<BoundaryShape>& counties_;
  const std::vector<BoundaryShape>& states_;
  std::vector<PartBox> countyBoxes_;
  std::vector<PartBox> stateBoxes_;
};

// "near the SCLA/SMAT line (±2 km)" (± in the PC character set, as the screen draws it), the
// county the position is in first; empty when not near.
std::string NearLineText(const CountyFix& fix);

// What the panel shows of a fix: the county, the near-line text, or "outside California".
std::string PlaceText(const CountyFix& fix);

}  // namespace kvl
