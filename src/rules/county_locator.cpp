// Distances are taken on a plane laid on the earth at the position (kilometres east and
// north): over the few tens of kilometres a county line is looked for, that is metres off,
// far inside the shapes' own accuracy.
#include "rules/county_locator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kvl {

namespace {

constexpr double KmPerDegreeLat = 110.574;
constexpr double KmPerDegreeLonAtEquator = 111.32;
constexpr std::string_view HostState = "CA";
constexpr std::string_view PlusMinus = "\xF1";  // the PC character set's, as the screen's grid draws it

using Box = CountyLocator::Box;
using PartBox = CountyLocator::PartBox;

Box BoundsOf(const std::vector<GeoPoint>& ring) {
  Box box{ring.front().lon, ring.front().lat, ring.front().lon, ring.front().lat};
  for (const GeoPoint& p : ring) {
    box.west = std::min(box.west, p.lon);
    box.east = std::max(box.east, p.lon);
    box.south = std::min(box.south, p.lat);
    box.north = std::max(box.north, p.lat);
  }
  return box;
}

std::vector<PartBox> PartBoxesOf(const std::vector<BoundaryShape>& shapes) {
  std::vector<PartBox> boxes;
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    for (std::size_t p = 0; p < shapes[s].parts.size(); ++p) {
      if (!shapes[s].parts[p].outer.empty()) boxes.push_back({s, p, BoundsOf(shapes[s].parts[p].outer)});
    }
  }
  return boxes;
}

bool Holds(const Box& box, GeoPoint p) {
  return p.lon >= box.west && p.lon <= box.east && p.lat >= box.south && p.lat <= box.north;
}

// Even-odd crossing test of the ring's edges by a ray from the point eastwards.
bool RingContains(const std::vector<GeoPoint>& ring, GeoPoint p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GeoPoint& a = ring[i];
    const GeoPoint& b = ring[j];
    if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon) {
      inside = !inside;
    }
  }
  return inside;
}

bool PartContains(const GeoPolygon& part, GeoPoint p) {
  if (!RingContains(part.outer, p)) return false;
  return std::ranges::none_of(part.holes, [&](const std::vector<GeoPoint>& hole) { return RingContains(hole, p); });
}

// The plane at the position: degrees to kilometres from it.
struct LocalPlane {
  GeoPoint origin;
  double kmPerDegreeLon;

  explicit LocalPlane(GeoPoint at)
      : origin(at), kmPerDegreeLon(KmPerDegreeLonAtEquator * std::cos(at.lat * std::numbers::pi / 180)) {}

  double toSegmentKm(GeoPoint a, GeoPoint b) const {
    const double ax = (a.lon - origin.lon) * kmPerDegreeLon;
    const double ay = (a.lat - origin.lat) * KmPerDegreeLat;
    const double dx = (b.lon - a.lon) * kmPerDegreeLon;
    const double dy = (b.lat - a.lat) * KmPerDegreeLat;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0);
    return std::hypot(ax + t * dx, ay + t * dy);
  }

  // No point of the box is nearer than this.
  double toBoxKm(const Box& box) const {
    const double dx = std::max({box.west - origin.lon, 0.0, origin.lon - box.east}) * kmPerDegreeLon;
    const double dy = std::max({box.south - origin.lat, 0.0, origin.lat - box.north}) * KmPerDegreeLat;
    return std::hypot(dx, dy);
  }

  double toRingKm(const std::vector<GeoPoint>& ring, double nearest) const {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      nearest = std::min(nearest, toSegmentKm(ring[j], ring[i]));
    }
    return nearest;
  }
};

}  // namespace

bool CountyFix::nearLine() const { return !across.empty() && lineKm <= BoundaryAccuracyKm + NearLineMarginKm; }

CountyLocator::CountyLocator(const BoundaryShapes& shapes) : CountyLocator(shapes.counties(), shapes.states()) {}

CountyLocator::CountyLocator(const std::vector<BoundaryShape>& counties, const std::vector<BoundaryShape>& states)
    : counties_(counties), states_(states), countyBoxes_(PartBoxesOf(counties)), stateBoxes_(PartBoxesOf(states)) {}

CountyFix CountyLocator::locate(GeoPoint position) const {
  CountyFix fix;
  const BoundaryShape* county = containing(counties_, countyBoxes_, position);
  const BoundaryShape* state = county ? nullptr : containing(states_, stateBoxes_, position);
  // The counties end at a generalised shore, so a road beside the bay or the sea may fall
  // just outside every one of them: the county within the shapes' accuracy is taken.
  if (!county && (!state || state->code == HostState)) county = nearestCounty(position);
  if (county) {
    fix.county = county->code;
    fix.state = HostState;
    findNearestOtherCounty(*county, position, fix);
  } else if (state) {
    fix.state = state->code;
  }
  return fix;
}

const BoundaryShape* CountyLocator::nearestCounty(GeoPoint position) const {
  const LocalPlane plane(position);
  const BoundaryShape* nearest = nullptr;
  double nearestKm = BoundaryAccuracyKm + NearLineMarginKm;
  for (const PartBox& candidate : countyBoxes_) {
    if (plane.toBoxKm(candidate.box) > nearestKm) continue;
    const double partKm = plane.toRingKm(counties_[candidate.shape].parts[candidate.part].outer, nearestKm);
    if (partKm < nearestKm) {
      nearestKm = partKm;
      nearest = &counties_[candidate.shape];
    }
  }
  return nearest;
}

const BoundaryShape* CountyLocator::containing(const std::vector<BoundaryShape>& shapes,
                                               const std::vector<PartBox>& boxes, GeoPoint position) const {
  for (const PartBox& candidate : boxes) {
    const BoundaryShape& shape = shapes[candidate.shape];
    if (Holds(candidate.box, position) && PartContains(shape.parts[candidate.part], position)) return &shape;
  }
  return nullptr;
}

// The parts nearest by their boxes first, so that the walk stops at the first box farther
// than the nearest line already found.
void CountyLocator::findNearestOtherCounty(const BoundaryShape& home, GeoPoint position, CountyFix& fix) const {
  const LocalPlane plane(position);
  std::vector<std::pair<double, const PartBox*>> byBox;
  byBox.reserve(countyBoxes_.size());
  for (const PartBox& candidate : countyBoxes_) {
    if (&counties_[candidate.shape] != &home) byBox.emplace_back(plane.toBoxKm(candidate.box), &candidate);
  }
  std::ranges::sort(byBox, {}, &std::pair<double, const PartBox*>::first);
  double nearest = std::numeric_limits<double>::infinity();
  for (const auto& [boxKm, candidate] : byBox) {
    if (boxKm >= nearest) break;
    const GeoPolygon& part = counties_[candidate->shape].parts[candidate->part];
    double partKm = plane.toRingKm(part.outer, nearest);
    for (const auto& hole : part.holes) partKm = plane.toRingKm(hole, partKm);
    if (partKm < nearest) {
      nearest = partKm;
      fix.across = counties_[candidate->shape].code;
    }
  }
  fix.lineKm = fix.across.empty() ? 0 : nearest;
}

std::string NearLineText(const CountyFix& fix) {
  if (!fix.nearLine()) return {};
  return "near the " + fix.county + "/" + fix.across + " line (" + std::string(PlusMinus) +
         std::to_string(std::lround(BoundaryAccuracyKm)) + " km)";
}

std::string PlaceText(const CountyFix& fix) {
  if (fix.county.empty()) return "outside California";
  if (fix.nearLine()) return NearLineText(fix);
  return fix.county;
}

}  // namespace kvl
