// Checks each test point of the county look-up with d3-geo's geoContains over the us-atlas
// topology as topojson-client reads it: code neither of which is the program's. Prints one
// line per point whose counties are not exactly the one expected, then "checked N".
// Usage: node check_points.mjs counties-10m.json county_points.csv county_list.txt
import fs from "fs";
import { geoContains } from "d3-geo";
import { feature } from "topojson-client";

const [topologyFile, pointsFile, namesFile] = process.argv.slice(2);
const topology = JSON.parse(fs.readFileSync(topologyFile, "utf8"));
// "CODE Name" per line: the program's own list of the county codes and their names.
const codeOf = new Map(
  fs.readFileSync(namesFile, "utf8").trim().split("\n").map((line) => {
    const space = line.indexOf(" ");
    return [line.slice(space + 1), line.slice(0, space)];
  }),
);
const counties = feature(topology, topology.objects.counties)
  .features.filter((f) => f.id.startsWith("06"))
  .map((f) => ({ code: codeOf.get(f.properties.name), feature: f }));

let checked = 0;
for (const row of fs.readFileSync(pointsFile, "utf8").trim().split("\n").slice(1)) {
  const [kind, county, , lon, lat] = row.split(",");
  const found = counties.filter((c) => geoContains(c.feature, [Number(lon), Number(lat)])).map((c) => c.code);
  if (found.length !== 1 || found[0] !== county) {
    console.log(`${kind} ${county} ${lon},${lat}: in ${found.join("/") || "none"}`);
  }
  ++checked;
}
console.log(`checked ${checked}`);
