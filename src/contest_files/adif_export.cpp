// The ADIF export of the contest entry, built from the station settings and the QSOs.
#include "contest_files/adif_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "contest_files/time_order.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "rules/county_names.h"
#include "rules/radio_bands.h"
#include "rules/vocabulary.h"

namespace kvl {

namespace {

constexpr std::array<std::string_view, 8> AdifBands = {"160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"};

// Multiplier areas that stand for more than one ADIF subdivision (Maryland with DC, the
// Maritime provinces) name no single one, so they are not written.
constexpr std::array<std::string_view, 2> SharedAreas = {"MDC", "MAR"};

constexpr std::string_view HostState = "CA";

bool Contains(const CodeList& list, std::string_view code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// Quebec's code in ADIF is the current one.
std::string AdifStateCode(std::string_view code) { return code == "PQ" ? "QC" : std::string(code); }

// Empty, so the field is left out, when the contest date is not one the calendar knows.
std::string CompactDate(const QsoDate& date) { return date.calendarDate ? YearMonthDay(date, "") : ""; }

void AppendField(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(value.size());
  out += '>';
  out += value;
}

// Fields without a value are left out rather than written empty.
void Append(std::string& record, std::string_view name, std::string_view value) {
  if (value.empty()) return;
  AppendField(record, name, value);
  record += ' ';
}

// "<NAME:length>value", the length counted in bytes.
std::string AdifField(std::string_view name, std::string_view value) {
  std::string field;
  AppendField(field, name, value);
  return field;
}

// "160M" ... "2M" for a band of the contest; empty for any other.
std::string AdifBand(Band band) {
  const int index = BandIndex(band);
  return index > 0 ? std::string(AdifBands[static_cast<std::size_t>(index - 1)]) : std::string();
}

// "CW" or "SSB" for a mode of the contest; empty for any other.
std::string AdifMode(Mode mode) {
  switch (ModeIndex(mode)) {
    case 1:
      return "CW";
    case 2:
      return "SSB";
    default:
      return "";
  }
}

// Where a location code goes: a county of the host state is STATE "CA" with CNTY in ADIF's
// county enumeration ("CA,Santa Clara"); a US state or a province that is one ADIF
// subdivision is STATE alone; MDC, MAR, DX and codes of neither list go nowhere.
struct AdifLocation {
  std::string state, county;
};

AdifLocation AdifLocationOf(std::string_view location) {
  const std::string code = TrimRight(location);
  if (const std::optional<std::string_view> county = CountyName(code)) {
    return {std::string(HostState), std::string(HostState) + "," + std::string(*county)};
  }
  const bool shared = std::find(SharedAreas.begin(), SharedAreas.end(), code) != SharedAreas.end();
  if (Contains(StateProvinceList, code) && !shared) return {AdifStateCode(code), ""};
  return {};
}

// The radio's frequency in MHz; no field for a QSO logged without one.
std::string AdifFrequency(const Qso& qso) {
  const std::optional<std::int64_t> hz = QsoFrequencyInBand(qso);
  if (!hz) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(*hz / 1000000),
                static_cast<long long>(*hz % 1000000));
  return text;
}

void AppendLocation(std::string& record, std::string_view stateField, std::string_view countyField,
                    std::string_view location) {
  const AdifLocation where = AdifLocationOf(location);
  Append(record, stateField, where.state);
  Append(record, countyField, where.county);
}

// Where this station was for the QSO: the location stored with it, or the setup's for a QSO
// stored before the log kept one.
std::string_view OwnLocation(const StationSettings& station, const Qso& qso) {
  return qso.sentLocation.empty() ? std::string_view(station.location) : std::string_view(qso.sentLocation);
}

// ADIF's Location: "N037 21.247", the hemisphere, three digits of degrees and the minutes to
// a thousandth (about 2 m), from a position in millionths of a degree.
std::string AdifLocationText(std::int32_t microdegrees, char positive, char negative) {
  const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(microdegrees));
  // Thousandths of a minute, rounded once, so that 59.9996 minutes carries into the degree.
  const std::int64_t thousandths = (magnitude * 60 + 500) / 1000;
  // Room for any 64-bit value the compiler cannot rule out, though a position needs 11.
  char text[64];
  std::snprintf(text, sizeof text, "%c%03lld %02lld.%03lld", microdegrees < 0 ? negative : positive,
                static_cast<long long>(thousandths / 60000), static_cast<long long>(thousandths % 60000 / 1000),
                static_cast<long long>(thousandths % 1000));
  return text;
}

// The Maidenhead locator's six characters, "CM97ak": field, square and subsquare.
std::string GridSquare(const StationPlace& place) {
  // In units of a subsquare's height (2.5 minutes of latitude) and width (5 minutes of longitude).
  const std::int64_t lat = std::clamp<std::int64_t>(
      (static_cast<std::int64_t>(place.latMicrodegrees) + 90'000'000) * 24 / 1'000'000, 0, 180 * 24 - 1);
  const std::int64_t lon = std::clamp<std::int64_t>(
      (static_cast<std::int64_t>(place.lonMicrodegrees) + 180'000'000) * 12 / 1'000'000, 0, 360 * 12 - 1);
  std::string grid(6, ' ');
  grid[0] = static_cast<char>('A' + lon / (20 * 12));
  grid[1] = static_cast<char>('A' + lat / (10 * 24));
  grid[2] = static_cast<char>('0' + lon / (2 * 12) % 10);
  grid[3] = static_cast<char>('0' + lat / 24 % 10);
  grid[4] = static_cast<char>('a' + lon % 24);
  grid[5] = static_cast<char>('a' + lat % 24);
  return grid;
}

void AppendPlace(std::string& record, const std::optional<StationPlace>& place) {
  if (!place) return;
  Append(record, "MY_LAT", AdifLocationText(place->latMicrodegrees, 'N', 'S'));
  Append(record, "MY_LON", AdifLocationText(place->lonMicrodegrees, 'E', 'W'));
  Append(record, "MY_GRIDSQUARE", GridSquare(*place));
}

// A logbook drops or refuses a record that names no station worked.
bool HasCall(const Qso& qso) { return !qso.call.empty(); }

}  // namespace

std::string AdifHeader() {
  return "KVL 2.5 export of the MAROVEL contest log " + AdifField("ADIF_VER", "3.1.4") + " " +
         AdifField("PROGRAMID", "KVL") + " " + AdifField("PROGRAMVERSION", "2.5") + " <EOH>";
}

std::string AdifRecord(const StationSettings& station, const Qso& qso, const QsoDate& date) {
  std::string record;
  record.reserve(192);
  Append(record, "CALL", qso.call);
  Append(record, "BAND", AdifBand(qso.band));
  Append(record, "FREQ", AdifFrequency(qso));
  Append(record, "MODE", AdifMode(qso.mode));
  Append(record, "QSO_DATE", CompactDate(date));
  Append(record, "TIME_ON", qso.time ? TimeText(qso.time) : std::string());
  Append(record, "STX", std::to_string(qso.seq));
  Append(record, "SRX", std::to_string(qso.number.value_or(0)));
  Append(record, "SRX_STRING", qso.location);
  AppendLocation(record, "STATE", "CNTY", qso.location);
  Append(record, "STATION_CALLSIGN", station.stationCall);
  AppendLocation(record, "MY_STATE", "MY_CNTY", OwnLocation(station, qso));
  AppendPlace(record, qso.madeFrom);
  return record + "<EOR>";
}

std::vector<std::string> AdifLog(const StationSettings& station, const std::vector<Qso>& qsos) {
  std::vector<std::string> lines = {AdifHeader()};
  for (const DatedQso& dated : InDateAndTimeOrder(qsos, station.startDate)) {
    if (HasCall(*dated.qso)) lines.push_back(AdifRecord(station, *dated.qso, dated.date));
  }
  return lines;
}

}  // namespace kvl
