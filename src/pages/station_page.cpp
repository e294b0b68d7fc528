// The page's markup. Every text that comes from the log or the settings passes EscapeHtml;
// the script only puts the server's escaped parts where the page had them.
#include "pages/station_page.h"

#include <array>

#include "data/qso_text.h"
#include "data/text.h"
#include "pages/contest_summary.h"
#include "pages/html_text.h"
#include "pages/multiplier_map.h"
#include "pages/svg_charts.h"

namespace kvl {
namespace {

// Renders the station page from a contest summary, the boundary shapes and the log check's
// findings. StationPageParts makes one piece of markup per section, and StationPageDocument sets
// such pieces under their headings in a full page that links the script, style and icon. In the
// browser the script listens for events and replaces the content of the section whose id an event
// names. The section ids therefore tie the parts, the document and the script together.
constexpr int BandCount = 8;

// Puts the text in as it is, so a caller with text from the log or a server escapes it first.
std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }
// Numbers of other types convert to this overload and lose any fraction: 12.0 shows as 12.
std::string Cell(double value) { return Cell(std::to_string(static_cast<long long>(value))); }

std::string ScorePart(const ContestTotals& totals) {
  std::string out =
      "<table class=\"score\"><tr><th>CW QSOs</th><th>Phone QSOs</th><th>QSO points</th>"
      "<th>Multipliers</th><th>Score</th></tr><tr>";
  // The points are worked out here: 10 CW and 5 phone QSOs give 10 * 3 + 5 * 2 = 40. The score is
  // read as stored, so ComputeScore must have run, as it has in SummariseContest.
  out += Cell(totals.CwQsos) + Cell(totals.PhoneQsos) + Cell(totals.CwQsos * 3 + totals.PhoneQsos * 2) +
         Cell(totals.MultCount) + "<td class=\"total\">" + std::to_string(static_cast<long long>(totals.Score)) +
         "</td>";
  return out + "</tr></table>";
}

// Bands count from 1 but the table from 0. The table's entries may carry leading blanks, which are
// cut for display.
std::string BandName(int band) { return TrimLeft(BandTable[static_cast<std::size_t>(band - 1)]) + " m"; }

std::string BandsPart(const ContestSummary& summary) {
  const ContestTotals& totals = summary.totals;
  std::string out =
      "<table class=\"bands\"><tr><th>Band</th><th>CW QSOs</th><th>CW mults</th><th>Phone QSOs</th>"
      "<th>Phone mults</th><th>QSOs</th></tr>";
  for (int band = 1; band <= BandCount; ++band) {
    // In the second index 1 is CW and 2 is phone, the order of the column headings.
    out += "<tr><th>" + BandName(band) + "</th>" + Cell(totals.BandModeCount[band][1]) +
           Cell(summary.bandModeMultipliers[band][1]) + Cell(totals.BandModeCount[band][2]) +
           Cell(summary.bandModeMultipliers[band][2]) + Cell(totals.BandTotal[band]) + "</tr>";
  }
  // The multiplier cells stay blank in this row: a multiplier worked on three bands is in three
  // rows, so a column's sum would not be the number of different ones.
  return out + "<tr><th>All</th>" + Cell(totals.CwQsos) + Cell("") + Cell(totals.PhoneQsos) + Cell("") +
         Cell(totals.TotalQsos) + "</tr></table>";
}

std::string LastQsosPart(const ContestSummary& summary) {
  if (summary.lastQsos.empty()) return "<p>No QSOs yet.</p>";
  std::string out =
      "<table class=\"last\"><tr><th>Seq</th><th>Time</th><th>Band</th><th>Mode</th><th>Call</th>"
      "<th>Nr</th><th>Location</th><th>Pos</th></tr>";
  // The summary keeps the newest QSO last; walking backwards puts it at the top of the table.
  for (auto qso = summary.lastQsos.rbegin(); qso != summary.lastQsos.rend(); ++qso) {
    out += "<tr>" + Cell(EscapeHtml(SeqText(qso->seq))) + Cell(EscapeHtml(TimeText(qso->time))) +
           Cell(EscapeHtml(BandText(qso->band))) + Cell(EscapeHtml(ModeText(qso->mode))) + "<td class=\"call\">" +
           EscapeHtml(qso->call) + "</td>" + Cell(EscapeHtml(NumberText(qso->number))) +
           Cell(EscapeHtml(qso->location)) + Cell(qso->position ? std::to_string(*qso->position) : "") + "</tr>";
  }
  return out + "</table>";
}

std::string PositionsPart(const ContestSummary& summary) {
  // The summary has no positions when none of its QSOs carries a position number.
  if (summary.positions.empty()) return "<p>One position logs this station.</p>";
  std::string out =
      "<table class=\"positions\"><tr><th>Position</th><th>CW QSOs</th><th>Phone QSOs</th>"
      "<th>Multipliers</th><th>Score of its own</th></tr>";
  for (const PositionPart& part : summary.positions) {
    // Each score comes from the position's own QSOs and multipliers, so the column need not add up
    // to the station's score.
    out += "<tr><th>" + std::to_string(part.position) + "</th>" + Cell(part.totals.CwQsos) +
           Cell(part.totals.PhoneQsos) + Cell(part.totals.MultCount) + Cell(part.totals.Score) + "</tr>";
  }
  return out + "</table>";
}

std::string CheckPart(const StationPageInput& input) {
  // Tested before the list, because an empty list alone cannot tell a check that found nothing
  // from one that has not run.
  if (!input.findingsKnown) return "<p>The log check has not run.</p>";
  if (input.findings.empty()) return "<p>The log check found nothing.</p>";
  std::string out = "<table class=\"findings\"><tr><th>Seq</th><th>Finding</th><th></th></tr>";
  for (const LogFinding& finding : input.findings) {
    out += "<tr>" + Cell(EscapeHtml(SeqText(finding.seq))) + Cell(EscapeHtml(FindingKindName(finding.kind))) +
           Cell(EscapeHtml(finding.text)) + "</tr>";
  }
  return out + "</table>";
}

// Browsers do not pass the page's query on to the files it links, so each link carries the token
// itself. The address is escaped as a whole to fit a quoted attribute; an empty token leaves the
// bare path.
std::string WithToken(std::string_view path, std::string_view token) {
  std::string out(path);
  if (!token.empty()) out += "?token=" + std::string(token);
  return EscapeHtml(out);
}

// The id names the part, its section element in the page and the target of an update event.
struct Section {
  std::string_view id;
  std::string_view heading;
};

// The order here is the order on the page, and StationPageParts pairs its markups with it by
// index. A new section needs its entry and its markup at the same place in both arrays.
constexpr std::array<Section, 8> Sections = {{
    {"score", "Score"},
    {"bands", "QSOs and multipliers by band and mode"},
    {"rate", "QSOs per hour"},
    {"bandchart", "QSOs by band"},
    {"map", "Multipliers"},
    {"last", "Last QSOs"},
    {"positions", "Positions"},
    {"check", "Log check"},
}};

std::string_view HeadingOf(std::string_view id) {
  for (const Section& section : Sections)
    if (section.id == id) return section.heading;
  // An unknown id serves as its own heading; the view then points into the caller's text, which
  // must outlive its use.
  return id;
}

}  // namespace

// Builds each part anew from the input, in the order of Sections, and returns it with its id,
// ready for the document or for single updates.
std::vector<std::pair<std::string, std::string>> StationPageParts(const StationPageInput& input) {
  const ContestSummary& summary = input.summary;
  // In the order of Sections.
  const std::array<std::string, Sections.size()> markups = {
      ScorePart(summary.totals),
      BandsPart(summary),
      RateChartSvg(summary),
      BandModeChartSvg(summary),
      MultiplierMapSvg(input.shapes, summary) + ProvinceListHtml(summary),
      LastQsosPart(summary),
      PositionsPart(summary),
      CheckPart(input),
  };
  std::vector<std::pair<std::string, std::string>> parts;
  for (std::size_t i = 0; i < Sections.size(); ++i) parts.emplace_back(Sections[i].id, markups[i]);
  return parts;
}

// The markup of the parts goes in unescaped, so it must be finished HTML as StationPageParts
// returns it; the call, the ids and the links are escaped here.
std::string StationPageDocument(std::string_view stationCall,
                                const std::vector<std::pair<std::string, std::string>>& parts, std::string_view token) {
  const std::string call = EscapeHtml(stationCall);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
      call + " - KVL</title><link rel=\"icon\" href=\"" + WithToken(StationIconPath, token) +
      "\"><link rel=\"stylesheet\" href=\"" + WithToken(StationStylePath, token) + "\"><script src=\"" +
      WithToken(StationScriptPath, token) + "\" defer></script></head>\n<body><h1>" + call + "</h1>\n";
  for (const auto& [id, markup] : parts) {
    out +=
        "<h2>" + std::string(HeadingOf(id)) + "</h2><section id=\"" + EscapeHtml(id) + "\">" + markup + "</section>\n";
  }
  return out + "</body></html>\n";
}

// The view refers to a string literal and stays valid for the whole run. An event whose data is
// "score", a newline and a table replaces the content of the section with id score; an id the page
// lacks is ignored. The updates attribute on the body counts the parts replaced since the page was
// loaded.
std::string_view StationPageScript() {
  // Each event names its part on the first data line; the rest is the part's markup, escaped
  // by the server, put where the page had it.
  return R"js('use strict';
(function () {
  const token = new URLSearchParams(window.location.search).get('token');
  const path = '/events' + (token ? '?token=' + encodeURIComponent(token) : '');
  function listen() {
    const stream = new EventSource(path);
    stream.addEventListener('part', function (event) {
      const newline = event.data.indexOf('\n');
      const id = newline < 0 ? event.data : event.data.slice(0, newline);
      const part = document.getElementById(id);
      if (!part) return;
      part.innerHTML = newline < 0 ? '' : event.data.slice(newline + 1);
      document.body.dataset.updates = String(Number(document.body.dataset.updates || 0) + 1);
    });
    // A dropped stream is asked again by the browser itself; one refused because the
    // station's viewers are many is closed for good, so the page asks again a while later.
    stream.addEventListener('error', function () {
      if (stream.readyState === EventSource.CLOSED) setTimeout(listen, 5000);
    });
  }
  listen();
})();
)js";
}

// The class names are those written by the parts and the map, such as call, total, provinces and
// worked; renaming one there leaves its rule here without effect.
std::string_view StationPageStyle() {
  return R"css(body { font-family: sans-serif; margin: 1em 2em; color: #222; }
h1 { margin: 0 0 .3em; }
h2 { font-size: 1.1em; margin: 1.2em 0 .3em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: .15em .6em; text-align: right; }
td.call { text-align: left; font-family: monospace; }
td.total { font-weight: bold; }
svg.chart { width: 100%; max-width: 640px; height: auto; }
svg.map { width: 100%; max-width: 600px; height: auto; }
ul.provinces { list-style: none; padding: 0; }
ul.provinces li { display: inline-block; margin: .2em; padding: .1em .5em; border: 1px solid #666; }
li.province.worked { background: #2e8b57; color: #fff; }
)css";
}

// A plain square in the colour the map uses for worked multipliers.
std::string_view StationPageIcon() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" fill="#2e8b57"/></svg>
)svg";
}

}  // namespace kvl
