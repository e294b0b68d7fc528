// The shapes are generated as grid positions, each ring a first position and the steps to the
// next: a small table that decodes in well under a millisecond.
#include "data/boundary_shapes.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace kvl {

namespace {

struct ShapeEntry {
  std::string_view code;
  std::string_view name;
  std::uint32_t firstRing = 0;
  std::uint32_t ringCount = 0;
};

// A ring of the shape: the part it belongs to (a part's outer ring comes first, its holes
// follow) and how many positions it has in the steps.
struct RingEntry {
  std::uint32_t part = 0;
  bool hole = false;
  std::uint32_t pointCount = 0;
};

#include "data/boundary_data.inc"

struct EncodedShapes {
  std::span<const ShapeEntry> shapes;
  std::span<const RingEntry> rings;
  std::span<const std::int32_t> steps;
};

GeoPoint OnGrid(std::int32_t x, std::int32_t y) { return {x * LonStep + LonOrigin, y * LatStep + LatOrigin}; }

std::vector<GeoPoint> DecodeRing(std::span<const std::int32_t> steps) {
  std::vector<GeoPoint> ring;
  ring.reserve(steps.size() / 2);
  std::int32_t x = 0;
  std::int32_t y = 0;
  for (std::size_t i = 0; i + 1 < steps.size(); i += 2) {
    x += steps[i];
    y += steps[i + 1];
    ring.push_back(OnGrid(x, y));
  }
  return ring;
}

std::vector<BoundaryShape> Decode(const EncodedShapes& encoded) {
  std::vector<BoundaryShape> shapes;
  shapes.reserve(encoded.shapes.size());
  std::size_t nextStep = 0;
  for (const ShapeEntry& entry : encoded.shapes) {
    BoundaryShape shape{std::string(entry.code), std::string(entry.name), {}};
    for (const RingEntry& ring : encoded.rings.subspan(entry.firstRing, entry.ringCount)) {
      std::vector<GeoPoint> points = DecodeRing(encoded.steps.subspan(nextStep, 2 * std::size_t{ring.pointCount}));
      nextStep += 2 * std::size_t{ring.pointCount};
      if (ring.part >= shape.parts.size()) shape.parts.resize(ring.part + 1);
      GeoPolygon& part = shape.parts[ring.part];
      if (ring.hole) {
        part.holes.push_back(std::move(points));
      } else {
        part.outer = std::move(points);
      }
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

}  // namespace

BoundaryShapes::BoundaryShapes()
    : counties_(Decode({CountyShapes, CountyRings, CountySteps})),
      states_(Decode({StateShapes, StateRings, StateSteps})) {}

}  // namespace kvl
