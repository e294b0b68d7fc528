// Converts the us-atlas TopoJSON in data/boundaries into the program's shapes
// (src/data/boundary_data.inc) and the county look-up's test points
// (tests/rules/county_points.csv). Run by scripts/convert-boundaries; node alone, no packages.
"use strict";

const fs = require("fs");
const path = require("path");

const root = process.argv[2] || path.join(__dirname, "..");
const sourceDir = path.join(root, "data", "boundaries");

// What the README states the shapes are good to; the edge points lie twice as far off a line.
const AccuracyKm = 2;
const KmPerDegreeLat = 110.574;
const KmPerDegreeLonAtEquator = 111.32;

const CaliforniaFips = "06";
const StatePostalCodes = {
  "01": "AL", "02": "AK", "04": "AZ", "05": "AR", "06": "CA", "08": "CO", "09": "CT", "10": "DE",
  "11": "DC", "12": "FL", "13": "GA", "15": "HI", "16": "ID", "17": "IL", "18": "IN", "19": "IA",
  "20": "KS", "21": "KY", "22": "LA", "23": "ME", "24": "MD", "25": "MA", "26": "MI", "27": "MN",
  "28": "MS", "29": "MO", "30": "MT", "31": "NE", "32": "NV", "33": "NH", "34": "NJ", "35": "NM",
  "36": "NY", "37": "NC", "38": "ND", "39": "OH", "40": "OK", "41": "OR", "42": "PA", "44": "RI",
  "45": "SC", "46": "SD", "47": "TN", "48": "TX", "49": "UT", "50": "VT", "51": "VA", "53": "WA",
  "54": "WV", "55": "WI", "56": "WY",
};

function fail(message) {
  console.error("convert-boundaries: " + message);
  process.exit(1);
}

function readJson(name) {
  return JSON.parse(fs.readFileSync(path.join(sourceDir, name), "utf8"));
}

// The strings of the C++ list `name = { ... };` in one of the program's sources: the county
// codes and names are kept there once.
function readCodeList(file, name) {
  const text = fs.readFileSync(path.join(root, file), "utf8");
  const start = text.indexOf(name + " = {");
  if (start < 0) fail(`no ${name} in ${file}`);
  const body = text.slice(start, text.indexOf("};", start));
  return [...body.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
}

// ---- the topology: arcs of delta-encoded grid positions --------------------------------------

function decodeArcs(topology) {
  return topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => [(x += dx), (y += dy)]);
  });
}

// A ring of grid positions from its arc indices (a negative index ~i runs arc i backwards),
// open: the closing point that repeats the first is dropped.
function stitchRing(arcs, indices) {
  const ring = [];
  for (const index of indices) {
    const arc = index >= 0 ? arcs[index] : arcs[~index].slice().reverse();
    ring.push(...(ring.length ? arc.slice(1) : arc));
  }
  ring.pop();
  return ring;
}

function polygonsOf(geometry) {
  if (geometry.type === "Polygon") return [geometry.arcs];
  if (geometry.type === "MultiPolygon") return geometry.arcs;
  fail(`unexpected geometry ${geometry.type} for ${geometry.id}`);
}

// Each part as [outer, ...holes] of grid positions, with the arcs it is made of. A ring the
// quantisation has flattened to a line or a point (an islet) has no inside and is left out.
function shapeOf(arcs, geometry) {
  const parts = polygonsOf(geometry)
    .map((rings) => rings.map((ring) => stitchRing(arcs, ring)))
    .filter(([outer]) => outer.length >= 3)
    .map((rings) => rings.filter((ring) => ring.length >= 3));
  const arcIds = new Set();
  for (const rings of polygonsOf(geometry)) {
    for (const ring of rings) for (const i of ring) arcIds.add(i >= 0 ? i : ~i);
  }
  return { parts, arcIds };
}

function checkTransform(topology, reference) {
  const a = JSON.stringify(topology.transform);
  if (a !== JSON.stringify(reference.transform)) fail("the two files are quantised on different grids");
}

// ---- geometry in degrees and local kilometres -----------------------------------------------

function toDegrees(transform, [x, y]) {
  return [x * transform.scale[0] + transform.translate[0], y * transform.scale[1] + transform.translate[1]];
}

function ringContains(ring, [lon, lat]) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > lat !== yj > lat && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function partsContain(parts, point) {
  return parts.some(([outer, ...holes]) => ringContains(outer, point) && !holes.some((h) => ringContains(h, point)));
}

function kmPerDegreeLon(lat) {
  return KmPerDegreeLonAtEquator * Math.cos((lat * Math.PI) / 180);
}

function segmentDistanceKm([lon, lat], a, b) {
  const kx = kmPerDegreeLon(lat);
  const ax = (a[0] - lon) * kx;
  const ay = (a[1] - lat) * KmPerDegreeLat;
  const bx = (b[0] - lon) * kx;
  const by = (b[1] - lat) * KmPerDegreeLat;
  const dx = bx - ax;
  const dy = by - ay;
  const length2 = dx * dx + dy * dy;
  const t = length2 === 0 ? 0 : Math.max(0, Math.min(1, -(ax * dx + ay * dy) / length2));
  return Math.hypot(ax + t * dx, ay + t * dy);
}

function boundaryDistanceKm(parts, point) {
  let best = Infinity;
  for (const rings of parts) {
    for (const ring of rings) {
      for (let i = 0; i < ring.length; ++i) {
        best = Math.min(best, segmentDistanceKm(point, ring[i], ring[(i + 1) % ring.length]));
      }
    }
  }
  return best;
}

function boundsOf(ring) {
  const lons = ring.map((p) => p[0]);
  const lats = ring.map((p) => p[1]);
  return [Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)];
}

// The point of the part farthest from every line of the county (a grid search, refined twice
// around the best cell): an interior point no quantisation or generalisation can move out.
function deepestPoint(part, parts) {
  let [west, south, east, north] = boundsOf(part[0]);
  let best = null;
  for (let round = 0; round < 3; ++round) {
    const steps = 40;
    const dLon = (east - west) / steps;
    const dLat = (north - south) / steps;
    for (let i = 0; i <= steps; ++i) {
      for (let j = 0; j <= steps; ++j) {
        const point = [west + i * dLon, south + j * dLat];
        if (!partsContain([part], point)) continue;
        const depth = boundaryDistanceKm(parts, point);
        if (!best || depth > best.depth) best = { point, depth };
      }
    }
    if (!best) return null;
    [west, east] = [best.point[0] - 2 * dLon, best.point[0] + 2 * dLon];
    [south, north] = [best.point[1] - 2 * dLat, best.point[1] + 2 * dLat];
  }
  return best;
}

// ---- reading the two files -------------------------------------------------------------------

const countiesTopology = readJson("counties-10m.json");
const statesTopology = readJson("states-10m.json");
checkTransform(countiesTopology, statesTopology);
const transform = countiesTopology.transform;

const countyCodes = readCodeList("src/rules/vocabulary.cpp", "CountyList");
const countyNames = readCodeList("src/rules/county_names.cpp", "CountyNames");
if (countyCodes.length !== 58 || countyNames.length !== 58) fail("the program's county lists are not 58 long");

const countyArcs = decodeArcs(countiesTopology);
const counties = countiesTopology.objects.counties.geometries
  .filter((g) => g.id.startsWith(CaliforniaFips))
  .map((g) => {
    const position = countyNames.indexOf(g.properties.name);
    if (position < 0) fail(`no code for the county ${g.properties.name}`);
    return { code: countyCodes[position], name: g.properties.name, ...shapeOf(countyArcs, g) };
  })
  .sort((a, b) => countyCodes.indexOf(a.code) - countyCodes.indexOf(b.code));
if (counties.length !== 58 || new Set(counties.map((c) => c.code)).size !== 58) fail("not California's 58 counties");

const stateArcs = decodeArcs(statesTopology);
const states = statesTopology.objects.states.geometries
  .filter((g) => g.id in StatePostalCodes)
  .map((g) => ({ code: StatePostalCodes[g.id], name: g.properties.name, ...shapeOf(stateArcs, g) }))
  .sort((a, b) => a.code.localeCompare(b.code));
if (states.length !== 51) fail("not the 50 states and DC");

// ---- the generated C++ -----------------------------------------------------------------------

// Each shape: its rings in order, a part's outer ring first; each ring its first grid position,
// then the steps to the next ones.
function writeShapes(list, name) {
  const shapeRows = [];
  const ringRows = [];
  const steps = [];
  for (const shape of list) {
    shapeRows.push(`    {"${shape.code}", "${shape.name}", ${ringRows.length}, `);
    let rings = 0;
    shape.parts.forEach((part, partIndex) => {
      part.forEach((ring, ringIndex) => {
        ringRows.push(`{${partIndex}, ${ringIndex > 0}, ${ring.length}}`);
        let [px, py] = [0, 0];
        for (const [x, y] of ring) {
          steps.push(x - px, y - py);
          [px, py] = [x, y];
        }
        ++rings;
      });
    });
    shapeRows[shapeRows.length - 1] += `${rings}},`;
  }
  return [
    `constexpr ShapeEntry ${name}Shapes[] = {`,
    ...shapeRows,
    `};`,
    `constexpr RingEntry ${name}Rings[] = {`,
    ...wrap(ringRows, ", "),
    `};`,
    `constexpr std::int32_t ${name}Steps[] = {`,
    ...wrap(steps.map(String), ","),
    `};`,
  ];
}

function wrap(items, separator) {
  const lines = [];
  let line = "";
  for (const item of items) {
    const piece = item + separator.trim();
    if (line.length + piece.length + 5 > 118) {
      lines.push("    " + line.trimEnd());
      line = "";
    }
    line += piece + (separator.endsWith(" ") ? " " : "");
  }
  if (line) lines.push("    " + line.trimEnd());
  return lines;
}

const generated = [
  "// Generated by scripts/convert-boundaries from data/boundaries (us-atlas 3.0.1, the Census",
  "// Bureau's 2017 cartographic boundaries); edit the script, not this file.",
  "// Positions are on the TopoJSON's quantisation grid: degrees = step * position + origin.",
  `constexpr double LonStep = ${transform.scale[0]};`,
  `constexpr double LatStep = ${transform.scale[1]};`,
  `constexpr double LonOrigin = ${transform.translate[0]};`,
  `constexpr double LatOrigin = ${transform.translate[1]};`,
  "",
  ...writeShapes(counties, "County"),
  "",
  ...writeShapes(states, "State"),
  "",
].join("\n");
fs.writeFileSync(path.join(root, "src", "data", "boundary_data.inc"), generated);

// ---- the test points -------------------------------------------------------------------------

const inDegrees = (shape) => shape.parts.map((part) => part.map((ring) => ring.map((p) => toDegrees(transform, p))));
const countyDegrees = new Map(counties.map((c) => [c.code, inDegrees(c)]));

function countiesAt(point) {
  return counties.filter((c) => partsContain(countyDegrees.get(c.code), point)).map((c) => c.code);
}

const rows = ["kind,county,across,lon,lat"];
const formatPoint = ([lon, lat]) => `${lon.toFixed(6)},${lat.toFixed(6)}`;

// The deepest point of every county, and of each further part that is wide enough to be sure of.
for (const county of counties) {
  const parts = countyDegrees.get(county.code);
  const deepest = parts.map((part) => deepestPoint(part, parts)).filter(Boolean);
  deepest.sort((a, b) => b.depth - a.depth);
  deepest.forEach((found, i) => {
    if (i > 0 && found.depth < 2 * AccuracyKm) return;
    if (countiesAt(found.point).join() !== county.code) fail(`the interior point of ${county.code} is not its own`);
    rows.push(`${i === 0 ? "interior" : "part"},${county.code},,${formatPoint(found.point)}`);
  });
}

// Both sides of every line Santa Clara shares with a neighbour, twice the accuracy off the
// middle of the line's longest piece that leaves both points in their own county.
function edgePoints(home, neighbour, arcIds) {
  for (const arcId of arcIds) {
    const line = countyArcs[arcId].map((p) => toDegrees(transform, p));
    const pieces = line.slice(1).map((b, i) => [line[i], b]);
    const length = ([a, b]) => Math.hypot(b[0] - a[0], b[1] - a[1]);
    pieces.sort((p, q) => length(q) - length(p));
    const found = pieces
      .map((piece) => sidesOf(piece))
      .find((sides) => sides && sides.every((side) => assign(side, home, neighbour)));
    if (!found) fail(`no piece of the ${home.code}/${neighbour.code} line leaves room on both sides`);
    for (const side of found) rows.push(`edge,${side.county},${side.across},${formatPoint(side.point)}`);
  }
}

function sidesOf([a, b]) {
  const middle = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
  const kx = kmPerDegreeLon(middle[1]);
  const dx = (b[0] - a[0]) * kx;
  const dy = (b[1] - a[1]) * KmPerDegreeLat;
  const length = Math.hypot(dx, dy);
  if (length < AccuracyKm) return null;
  const offset = 2 * AccuracyKm;
  return [1, -1].map((sign) => ({
    point: [
      middle[0] + (sign * -dy * offset) / length / kx,
      middle[1] + (sign * dx * offset) / length / KmPerDegreeLat,
    ],
  }));
}

// The side's county, and the county across it, when the point lies in one of the two, near
// the offset from their line (a bend of the line may bring it nearer) and nearer that line
// than any other county's.
function assign(side, home, neighbour) {
  const at = countiesAt(side.point);
  if (at.length !== 1 || (at[0] !== home.code && at[0] !== neighbour.code)) return false;
  side.county = at[0];
  side.across = at[0] === home.code ? neighbour.code : home.code;
  const toLine = boundaryDistanceKm(countyDegrees.get(side.across), side.point);
  if (toLine < 1.5 * AccuracyKm) return false;
  const others = counties.filter((c) => c.code !== home.code && c.code !== neighbour.code);
  return others.every((c) => boundaryDistanceKm(countyDegrees.get(c.code), side.point) > toLine + AccuracyKm);
}

const home = counties.find((c) => c.code === "SCLA");
for (const neighbour of counties) {
  if (neighbour === home) continue;
  const shared = [...home.arcIds].filter((id) => neighbour.arcIds.has(id));
  if (shared.length) edgePoints(home, neighbour, shared);
}

fs.writeFileSync(path.join(root, "tests", "rules", "county_points.csv"), rows.join("\n") + "\n");
console.log(`${counties.length} counties, ${states.length} states, ${rows.length - 1} test points`);
