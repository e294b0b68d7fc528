// Longitude and latitude to the map's plane: each frame an equirectangular view, its
// longitudes shortened by the cosine of its middle latitude, so a county keeps its shape.
#include "pages/multiplier_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "data/boundary_shapes.h"
#include "pages/contest_summary.h"
#include "pages/html_text.h"

namespace kvl {

namespace {

// Draws a contest's multipliers as an SVG map and lists the provinces as HTML, both from a
// finished ContestSummary. The county or state map first gathers the shapes of a frame, then fits
// one Projection around them, and then has ShapePath write a path for each shape, coloured by
// whether its multiplier was worked. The order matters: scale and offsets come from the common
// bounds of the frame's shapes, so these must be complete before the first path is written.
constexpr double MapWidth = 600;
constexpr double MapHeight = 640;
constexpr double StatesHeight = 400;
// The station page's style repeats this colour for worked provinces, so a change here needs the
// same change there.
constexpr std::string_view WorkedColour = "#2e8b57";
constexpr std::string_view MissingColour = "#f4f4f4";
// The first of the provinces in the list of the states and provinces.
constexpr int FirstProvince = 51;

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// The longitudes of a frame that crosses the antimeridian (Alaska's Aleutians) are read west of it.
double Longitude(const GeoPoint& point, bool wrapEast) {
  // A longitude of 173 becomes -187, next to -179 instead of at the far side of the frame.
  return wrapEast && point.lon > 0 ? point.lon - 360 : point.lon;
}

// Fits a group of shapes into a box: the constructor measures their bounds and fixes one scale for
// both axes, then each call maps a point with those values. The same wrapEast serves both steps,
// or points would land outside the measured bounds.
class Projection {
 public:
  Projection(const std::vector<const BoundaryShape*>& shapes, const Box& into, bool wrapEast) : wrapEast_(wrapEast) {
    // The bounds start inside out, so the first point sets all four.
    double west = std::numeric_limits<double>::max(), east = -west, south = west, north = -west;
    for (const BoundaryShape* shape : shapes)
      for (const GeoPolygon& part : shape->parts)
        for (const GeoPoint& point : part.outer) {
          const double lon = Longitude(point, wrapEast);
          west = std::min(west, lon);
          east = std::max(east, lon);
          south = std::min(south, point.lat);
          north = std::max(north, point.lat);
        }
    // Still inside out means there was no point to measure; the defaults stay and no division
    // takes place.
    if (west > east) return;
    // At a middle latitude of 60 degrees the cosine is 0.5, so a degree of longitude is drawn half
    // as wide as one of latitude.
    squeeze_ = std::cos((south + north) / 2 * 3.14159265358979323846 / 180);
    // The lower limit keeps the divisions below from dividing by zero when the points share one
    // longitude or latitude.
    const double width = std::max((east - west) * squeeze_, 1e-9);
    const double height = std::max(north - south, 1e-9);
    // The smaller ratio fits both ways. For a box of 590 by 630 and bounds of 10 by 9.5 the ratios
    // are 59 and about 66.3; at 59 the height takes 560.5, and half of the spare 69.5 goes above.
    scale_ = std::min(into.width / width, into.height / height);
    west_ = west;
    north_ = north;
    left_ = into.x + (into.width - width * scale_) / 2;
    top_ = into.y + (into.height - height * scale_) / 2;
  }

  std::pair<double, double> operator()(const GeoPoint& point) const {
    // SVG's y grows downwards, so latitude is measured down from the northern edge.
    return {left_ + (Longitude(point, wrapEast_) - west_) * squeeze_ * scale_, top_ + (north_ - point.lat) * scale_};
  }

 private:
  bool wrapEast_;
  double squeeze_ = 1, scale_ = 1, west_ = 0, north_ = 0, left_ = 0, top_ = 0;
};

// A ring as path commands; points that fall on the same tenth of a unit as the one before add nothing.
void AppendRing(std::string& path, const std::vector<GeoPoint>& ring, const Projection& project) {
  std::string last;
  char text[48];
  for (const GeoPoint& point : ring) {
    const auto [x, y] = project(point);
    std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
    // Compares the rounded text, not the coordinates. An empty last marks the ring's start, which
    // is why the first point gets M and later ones L.
    if (last == text) continue;
    path += last.empty() ? 'M' : 'L';
    path += text;
    last = text;
  }
  if (!last.empty()) path += 'Z';
}

// Holes go into the same path as their outer ring; the even-odd fill rule set in Open leaves them
// unfilled.
std::string PathData(const BoundaryShape& shape, const Projection& project) {
  std::string path;
  for (const GeoPolygon& part : shape.parts) {
    AppendRing(path, part.outer, project);
    for (const auto& hole : part.holes) AppendRing(path, hole, project);
  }
  return path;
}

// Maryland and the District are one multiplier of the contest's list.
std::string_view MultiplierCode(std::string_view shapeCode) {
  if (shapeCode == "MD" || shapeCode == "DC") return "MDC";
  return shapeCode;
}

std::string ShapePath(const BoundaryShape& shape, std::string_view kind, const ContestSummary& summary,
                      const Projection& project) {
  const std::string_view code = MultiplierCode(shape.code);
  // Looked up by the multiplier's code, not the shape's, so MD and DC are filled together once MDC
  // is worked.
  const bool worked = MultiplierWorked(summary, MultiplierNumber(summary.choice, code));
  const std::string escapedCode = EscapeHtml(code);
  return "<path class=\"" + std::string(kind) + (worked ? " worked " : " missing ") + escapedCode + "\" data-code=\"" +
         escapedCode + "\" fill=\"" + std::string(worked ? WorkedColour : MissingColour) + "\" d=\"" +
         PathData(shape, project) + "\"><title>" + EscapeHtml(shape.name) + " (" + escapedCode + ")</title></path>";
}

// Leaves the svg and g elements open; the caller appends the shapes and both closing tags.
std::string Open(double height) {
  char box[64];
  std::snprintf(box, sizeof box, "0 0 %.0f %.0f", MapWidth, height);
  return "<svg class=\"map\" viewBox=\"" + std::string(box) +
         "\" role=\"img\"><g stroke=\"#666\" stroke-width=\"0.6\" stroke-linejoin=\"round\" fill-rule=\"evenodd\">";
}

std::string CountyMap(const BoundaryShapes& shapes, const ContestSummary& summary) {
  std::vector<const BoundaryShape*> counties;
  for (const BoundaryShape& county : shapes.counties()) counties.push_back(&county);
  const Projection project(counties, {5, 5, MapWidth - 10, MapHeight - 10}, false);
  std::string out = Open(MapHeight);
  for (const BoundaryShape* county : counties) out += ShapePath(*county, "county", summary, project);
  return out + "</g></svg>";
}

std::string StateMap(const BoundaryShapes& shapes, const ContestSummary& summary) {
  std::vector<const BoundaryShape*> lower48, alaska, hawaii;
  for (const BoundaryShape& state : shapes.states()) {
    if (state.code == "AK")
      alaska.push_back(&state);
    else if (state.code == "HI")
      hawaii.push_back(&state);
    else
      lower48.push_back(&state);
  }
  // The insets start at 288 of 400, below the main frame's end at 285. Alaska spans x 5 to 137 and
  // Hawaii 144 to 228, so the three frames do not overlap.
  const double insetTop = StatesHeight * 0.72;
  const Projection main(lower48, {5, 5, MapWidth - 10, StatesHeight * 0.7}, false);
  const Projection north(alaska, {5, insetTop, MapWidth * 0.22, StatesHeight - insetTop - 5}, true);
  const Projection pacific(hawaii, {MapWidth * 0.24, insetTop + 30, MapWidth * 0.14, StatesHeight - insetTop - 35},
                           false);
  std::string out = Open(StatesHeight);
  for (const BoundaryShape* state : lower48) out += ShapePath(*state, "state", summary, main);
  for (const BoundaryShape* state : alaska) out += ShapePath(*state, "state", summary, north);
  for (const BoundaryShape* state : hawaii) out += ShapePath(*state, "state", summary, pacific);
  return out + "</g></svg>";
}

}  // namespace

std::string MultiplierMapSvg(const BoundaryShapes& shapes, const ContestSummary& summary) {
  return summary.choice.inState() ? StateMap(shapes, summary) : CountyMap(shapes, summary);
}

std::string ProvinceListHtml(const ContestSummary& summary) {
  if (!summary.choice.inState()) return {};
  std::string out = "<ul class=\"provinces\">";
  // Relies on the provinces filling the list from FirstProvince to its end.
  for (int n = FirstProvince; n <= MultiplierCount; ++n) {
    const bool worked = MultiplierWorked(summary, n);
    out += std::string("<li class=\"province ") + (worked ? "worked" : "missing") + "\">" +
           EscapeHtml(summary.choice.entry(n)) + (worked ? " &#10003;" : "") + "</li>";
  }
  return out + "</ul>";
}

}  // namespace kvl
