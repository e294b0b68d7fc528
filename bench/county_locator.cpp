// The county look-up of one receiver position (target: under 50 µs) over the committed
// shapes: inside a county (the usual case, with the nearest other county's line), beside a
// line, in another state, and by the coast; the decode of the shapes at start, and what the
// shapes and the look-up's boxes take in memory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/boundary_shapes.h"
#include "rules/county_locator.h"

namespace kvl::test {
namespace {

// Capacity rather than size, so the slack a vector holds after growing is counted as memory too.
std::size_t RingBytes(const std::vector<GeoPoint>& ring) { return ring.capacity() * sizeof(GeoPoint); }

// A short text lies inside the string object, which the caller's sizeof has already counted, so it
// adds nothing. An empty string's capacity gives that inline limit; a longer text adds its heap
// buffer, with one byte for the terminator.
std::size_t StringBytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

// Each level adds only its own heap array, since the sizeof of an element already covers the
// vector and string objects inside it. The allocator's own overhead is not in the figure.
std::size_t ShapeBytes(const std::vector<BoundaryShape>& shapes) {
  std::size_t bytes = shapes.capacity() * sizeof(BoundaryShape);
  for (const BoundaryShape& shape : shapes) {
    bytes += StringBytes(shape.code) + StringBytes(shape.name) + shape.parts.capacity() * sizeof(GeoPolygon);
    for (const GeoPolygon& part : shape.parts) {
      bytes += RingBytes(part.outer) + part.holes.capacity() * sizeof(std::vector<GeoPoint>);
      for (const auto& hole : part.holes) bytes += RingBytes(hole);
    }
  }
  return bytes;
}

std::size_t PartCount(const std::vector<BoundaryShape>& shapes) {
  std::size_t parts = 0;
  for (const BoundaryShape& shape : shapes) parts += shape.parts.size();
  return parts;
}

// Positions in California's counties, spread evenly over the state's box.
std::vector<GeoPoint> PositionsInCounties(const CountyLocator& locator) {
  // The fixed seed gives the same positions on every run, so that timings can be compared.
  std::mt19937 random(27);
  std::uniform_real_distribution<double> lon(-124.4, -114.2), lat(32.6, 42.0);
  std::vector<GeoPoint> positions;
  // Points are drawn until 1000 have a county; those with none, such as points over the line in
  // Nevada, are dropped.
  while (positions.size() < 1000) {
    const GeoPoint at{lon(random), lat(random)};
    if (!locator.locate(at).county.empty()) positions.push_back(at);
  }
  return positions;
}

// The order of the members matters: the shapes must be decoded before the locator is built from
// them.
struct Lookup {
  BoundaryShapes shapes;
  CountyLocator locator{shapes};
};

void BM_LocateInACounty(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the decode and the choice of positions happen once, outside the timed loop.
  static const Lookup lookup;
  static const std::vector<GeoPoint> positions = PositionsInCounties(lookup.locator);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup.locator.locate(positions[next]));
    next = (next + 1) % positions.size();
  }
  state.counters["county_bytes"] = static_cast<double>(ShapeBytes(lookup.shapes.counties()));
  state.counters["state_bytes"] = static_cast<double>(ShapeBytes(lookup.shapes.states()));
  // Worked out as one box for each part of a shape, not measured from the locator.
  state.counters["box_bytes"] = static_cast<double>(
      (PartCount(lookup.shapes.counties()) + PartCount(lookup.shapes.states())) * sizeof(CountyLocator::PartBox));
}
BENCHMARK(BM_LocateInACounty)->Unit(benchmark::kMicrosecond);

void BM_LocateAt(benchmark::State& state, GeoPoint at) {
  // One copy serves every position registered below.
  static const Lookup lookup;
  for (auto _ : state) benchmark::DoNotOptimize(lookup.locator.locate(at));
  // Looked up once more outside the timing, for the label: the state alone where no county is
  // found.
  const CountyFix fix = lookup.locator.locate(at);
  state.SetLabel(fix.county.empty() ? fix.state
                                    : fix.county + ", " + fix.across + " " + std::to_string(fix.lineKm) + " km");
}
BENCHMARK_CAPTURE(BM_LocateAt, beside_the_SCLA_SMAT_line, GeoPoint{-122.19, 37.39})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LocateAt, in_Nevada, GeoPoint{-119.81, 39.53})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LocateAt, in_Maine, GeoPoint{-69.0, 45.0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LocateAt, by_the_Big_Sur_coast, GeoPoint{-121.95, 36.45})->Unit(benchmark::kMicrosecond);

void BM_DecodeShapes(benchmark::State& state) {
  for (auto _ : state) {
    // Built afresh in each iteration, so the time includes freeing the shapes as well as decoding
    // them.
    const BoundaryShapes shapes;
    benchmark::DoNotOptimize(shapes.counties().data());
  }
}
BENCHMARK(BM_DecodeShapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
