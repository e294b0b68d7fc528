// The report's parts each come from the log as the entry files read it: the dates are theirs,
// so an off time or the best hour falls where the listing puts it.
#include "contest_files/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "contest_files/entry_file.h"
#include "contest_files/station_log_check.h"
#include "data/boundary_shapes.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "pages/contest_summary.h"
#include "pages/html_text.h"
#include "pages/multiplier_map.h"
#include "pages/svg_charts.h"
#include "rules/civil_date.h"
#include "rules/contest_totals.h"

namespace kvl {
namespace {

// A time off the air is a gap of more than this many minutes, as the log listing marks one.
constexpr long OffTimeMinutes = 59;

// A drawing names its XML namespace for a viewer that opens it on its own; inside HTML the
// parser gives it that namespace, and the file names no address of any kind.
std::string Inline(std::string svg) {
  // The leading blank belongs to the match, so erasing it leaves the tag's other attributes
  // separated as they were: <svg xmlns="..." width="9"> becomes <svg width="9">.
  constexpr std::string_view Namespace = " xmlns=\"http://www.w3.org/2000/svg\"";
  // Each search resumes where the text was cut, since what followed has moved up to that position;
  // a drawing without the attribute comes back as it is.
  for (std::size_t at = svg.find(Namespace); at != std::string::npos; at = svg.find(Namespace, at)) {
    svg.erase(at, Namespace.size());
  }
  return svg;
}

// `text` goes in as it stands, so that a cell may hold markup; a caller with text from the log or
// a table passes it through EscapeHtml first.
std::string Cell(std::string_view tag, const std::string& text) {
  return "<" + std::string(tag) + ">" + text + "</" + std::string(tag) + ">";
}

// Ascending minutes of the QSOs that QsoMinute can place; the others are left out, so they count
// neither for an off time nor for the best hour. AddOffTimes relies on the sorting: it compares
// neighbours only, and in log order a QSO entered late would give a negative gap followed by one
// too long.
std::vector<long> SortedMinutes(const std::vector<Qso>& qsos) {
  std::vector<long> minutes;
  minutes.reserve(qsos.size());
  for (const Qso& qso : qsos) {
    if (const std::optional<long> minute = QsoMinute(qso)) minutes.push_back(*minute);
  }
  std::sort(minutes.begin(), minutes.end());
  return minutes;
}

// "2027-10-02 1745"
std::string MomentText(long minute) {
  // The minute count runs on across days, 1440 to each: the quotient is the day and the remainder
  // the time, so a remainder of 1065 prints as 1745.
  const CivilDate day = CivilFromDays(minute / 1440);
  const long ofDay = minute % 1440;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld%02ld", day.year, day.month, day.day, ofDay / 60, ofDay % 60);
  return text;
}

// Totals are indexed by band from 1 and BandTable from 0, hence the `band - 1`; in the second
// index mode 1 is CW and 2 is phone. Bands without a QSO get no row.
void AddScore(const HtmlReportFacts& facts, std::vector<std::string>& lines) {
  const ContestTotals& totals = facts.totals;
  lines.push_back("<section id=\"score\"><h2>Score</h2>");
  lines.push_back("<table class=\"score\"><tr><th>Band</th><th>CW</th><th>Phone</th><th>QSOs</th></tr>");
  for (int band = 1; band <= static_cast<int>(BandTable.size()); ++band) {
    if (totals.BandTotal[band] == 0) continue;
    lines.push_back("<tr>" + Cell("td", EscapeHtml(TrimLeft(BandTable[band - 1]))) +
                    Cell("td", std::to_string(totals.BandModeCount[band][1])) +
                    Cell("td", std::to_string(totals.BandModeCount[band][2])) +
                    Cell("td", std::to_string(totals.BandTotal[band])) + "</tr>");
  }
  lines.push_back("<tr class=\"total\"><td>All</td>" + Cell("td", std::to_string(std::lround(totals.CwQsos))) +
                  Cell("td", std::to_string(std::lround(totals.PhoneQsos))) +
                  Cell("td", std::to_string(totals.TotalQsos)) + "</tr></table>");
  // Three points for a CW QSO and two for a phone QSO: 100 CW and 50 phone give 400. The figure is
  // for display only; the claimed score below is the total handed in, not a product worked out
  // here.
  const long points = std::lround(totals.CwQsos * 3 + totals.PhoneQsos * 2);
  lines.push_back("<table class=\"claimed\"><tr><th>QSO points</th>" + Cell("td", std::to_string(points)) + "</tr>");
  lines.push_back("<tr><th>Multipliers</th>" +
                  Cell("td", std::to_string(totals.MultCount) + " of " + std::to_string(MultiplierCount)) + "</tr>");
  lines.push_back("<tr><th>Claimed score</th><td id=\"claimed-score\">" + std::to_string(std::lround(totals.Score)) +
                  "</td></tr></table></section>");
}

// The QSOs the totals count and the multipliers each band and mode brought.
void AddBandsAndModes(const ContestSummary& summary, std::vector<std::string>& lines) {
  // These counts come from the summary made of the QSO list, while the score table takes those of
  // `facts.totals`.
  lines.push_back("<section id=\"bands\"><h2>QSOs and multipliers by band and mode</h2>");
  lines.push_back(
      "<table class=\"band-mode\"><tr><th>Band</th><th>CW QSOs</th><th>CW mults</th><th>Phone QSOs</th>"
      "<th>Phone mults</th></tr>");
  for (int band = 1; band <= static_cast<int>(BandTable.size()); ++band) {
    if (summary.totals.BandTotal[band] == 0) continue;
    std::string row = "<tr>" + Cell("td", EscapeHtml(TrimLeft(BandTable[band - 1])));
    // CW before phone, and QSOs before multipliers within each, is the order of the column heads
    // above.
    for (int mode = 1; mode <= 2; ++mode) {
      row += Cell("td", std::to_string(summary.totals.BandModeCount[band][mode])) +
             Cell("td", std::to_string(summary.bandModeMultipliers[band][mode]));
    }
    lines.push_back(row + "</tr>");
  }
  lines.push_back("</table>");
  lines.push_back(Inline(BandModeChartSvg(summary)));
  lines.push_back("</section>");
}

void AddRate(const ContestSummary& summary, std::vector<std::string>& lines) {
  lines.push_back("<section id=\"rate\"><h2>QSOs per hour</h2>");
  lines.push_back(Inline(RateChartSvg(summary)));
  lines.push_back("</section>");
}

void AddMap(const BoundaryShapes& shapes, const ContestSummary& summary, std::vector<std::string>& lines) {
  lines.push_back("<section id=\"map\"><h2>Multipliers</h2>");
  lines.push_back(Inline(MultiplierMapSvg(shapes, summary)));
  const std::string provinces = ProvinceListHtml(summary);
  if (!provinces.empty()) lines.push_back(provinces);
  lines.push_back("</section>");
}

void AddOffTimes(const std::vector<long>& minutes, std::vector<std::string>& lines) {
  lines.push_back("<section id=\"off-times\"><h2>Off times</h2>");
  std::vector<std::string> items;
  long total = 0;
  // Starting at the second QSO makes an empty log or a single QSO fall through to "None"; time
  // before the first QSO and after the last is not counted. From 1745 to 1844 is 59 minutes and no
  // off time; to 1845 is 60 and is listed.
  for (std::size_t n = 1; n < minutes.size(); ++n) {
    const long gap = minutes[n] - minutes[n - 1];
    if (gap <= OffTimeMinutes) continue;
    total += gap;
    items.push_back("<li class=\"off-time\">" + MomentText(minutes[n - 1]) + " to " + MomentText(minutes[n]) + ", " +
                    std::to_string(gap) + " min</li>");
  }
  if (items.empty()) {
    lines.push_back("<p>None: never more than an hour without a QSO.</p>");
  } else {
    lines.push_back("<ul>");
    lines.insert(lines.end(), items.begin(), items.end());
    lines.push_back("</ul><p>" + std::to_string(total) + " min off in all.</p>");
  }
  lines.push_back("</section>");
}

// The clock hour with the most QSOs, the first of equals.
void AddBestHour(const std::vector<long>& minutes, std::vector<std::string>& lines) {
  lines.push_back("<section id=\"best-hour\"><h2>Best hour</h2>");
  std::map<long, int> perHour;
  // The key is the hour counted across days, so 1700 on two dates makes two entries. Minute 1065
  // falls in hour 17, which prints as 1700 to 1800.
  for (long minute : minutes) ++perHour[minute / 60];
  // The map is in time order and max_element keeps the first of equal counts, so a tie goes to the
  // earliest hour. With no minutes it returns end(), which must be tested before `best` is read.
  const auto best = std::max_element(perHour.begin(), perHour.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  if (best == perHour.end()) {
    lines.push_back("<p>No QSO with a time and a date.</p>");
  } else {
    lines.push_back("<p>" + MomentText(best->first * 60) + " to " + MomentText(best->first * 60 + 60) +
                    ": <span id=\"best-hour-qsos\">" + std::to_string(best->second) + "</span> QSOs</p>");
  }
  lines.push_back("</section>");
}

void AddLogCheck(const std::vector<LogFinding>& findings, std::vector<std::string>& lines) {
  lines.push_back("<section id=\"log-check\"><h2>Log check</h2>");
  if (findings.empty()) {
    // This branch closes the section itself, because it returns before the closing line at the
    // end.
    lines.push_back("<p>No findings.</p></section>");
    return;
  }
  lines.push_back("<table class=\"findings\"><tr><th>Seq</th><th>Finding</th><th></th></tr>");
  for (const LogFinding& finding : findings) {
    lines.push_back("<tr class=\"finding\">" + Cell("td", FourDigits(finding.seq)) +
                    Cell("td", std::string(FindingKindName(finding.kind))) + Cell("td", EscapeHtml(finding.text)) +
                    "</tr>");
  }
  lines.push_back("</table></section>");
}

// The pieces join into one string and so one line of the page. The rule for .findings td is more
// specific than the one for td,th, so findings align left while figures stay right.
constexpr const char* Style =
    "body{font-family:sans-serif;margin:1em 2em;color:#222}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "td,th{border:1px solid #bbb;padding:.2em .6em;text-align:right}"
    "tr.total td{font-weight:bold}"
    "svg{display:block;max-width:48em;margin:.5em 0}"
    ".findings td{text-align:left}";

}  // namespace

std::vector<std::string> HtmlReport(const HtmlReportFacts& facts) {
  const std::string call = EscapeHtml(TrimRight(facts.settings.stationCall));
  std::vector<std::string> lines = {
      "<!DOCTYPE html>",
      "<html lang=\"en\"><head><meta charset=\"utf-8\">",
      "<title>" + call + " contest report</title>",
      std::string("<style>") + Style + "</style></head><body>",
      "<h1>" + call + "</h1>",
  };
  AddScore(facts, lines);
  // Summary and minutes are each worked out once and shared by the sections that draw on them, so
  // the table, the charts and the map agree with each other.
  const ContestSummary summary = SummariseContest(facts.qsos, facts.multipliers);
  AddBandsAndModes(summary, lines);
  AddRate(summary, lines);
  AddMap(facts.shapes, summary, lines);
  const std::vector<long> minutes = SortedMinutes(facts.qsos);
  AddOffTimes(minutes, lines);
  AddBestHour(minutes, lines);
  AddLogCheck(facts.findings, lines);
  lines.push_back("</body></html>");
  return lines;
}

Status WriteHtmlReport(const EntryContext& entry, std::vector<Qso> read, const CheckLists* lists, EntryFiles& files) {
  // The dates are settled before the check, so findings and page are based on the same dated QSOs.
  const std::vector<Qso> qsos = WithEntryFileDates(entry.settings, std::move(read));
  const std::vector<LogFinding> findings = CheckStationLog(entry.settings, ContestHours(entry.kvlIni), qsos, lists);
  const BoundaryShapes shapes;
  // HtmlReportFacts holds references only and is filled in the order of its fields; the locals
  // above outlive the call, and the lines returned own their text. The whole page is built before
  // WriteEntryFile creates the file, which keeps its temporary name until PutEntryFilesInPlace.
  return WriteEntryFile(entry.data, files, "HTML",
                        HtmlReport({entry.settings, entry.multipliers, entry.totals, qsos, findings, shapes}));
}

}  // namespace kvl
