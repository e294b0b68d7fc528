// The Cabrillo 3.0 log of the contest entry, built from the station settings and the QSOs.
#include "contest_files/cabrillo_log.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "contest_files/time_order.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "rules/radio_bands.h"
#include "rules/vocabulary.h"

namespace kvl {

namespace {

// The band's lower edge by band index; Cabrillo names the VHF bands instead of a frequency.
constexpr std::array<std::string_view, 8> BandFrequencies = {"1800",  "3500",  "7000", "14000",
                                                             "21000", "28000", "50",   "144"};

constexpr std::size_t FrequencyWidth = 5;
// From 6 m up the log gives the band's designator, never a frequency.
constexpr int FirstVhfBand = 7;
constexpr std::size_t CallWidth = 13;
constexpr std::size_t ExchangeNumberWidth = 4;
constexpr std::size_t LocationWidth = 5;

// "TAG: value", or the tag alone when it has no value (END-OF-LOG:).
std::string TagLine(std::string_view tag, std::string_view value) {
  std::string line = std::string(tag) + ":";
  if (!value.empty()) line += " " + std::string(value);
  return line;
}

// A contest date the calendar does not know (a setup never filled in) gives a date a robot
// refuses at once, in the column's width, rather than bytes of the setup record.
std::string IsoDate(const QsoDate& date) { return date.calendarDate ? YearMonthDay(date, "-") : "0000-00-00"; }

// The sender's or the receiver's half of the exchange: call, number, location.
std::string ExchangeColumns(std::string_view call, std::string_view number, std::string_view location) {
  return FixedWidth(TrimRight(call), CallWidth) + " " + FixedWidth(number, ExchangeNumberWidth) + " " +
         FixedWidth(TrimRight(location), LocationWidth);
}

// Where this station was for the QSO: the location stored with it, or the setup's for a QSO
// stored before the log kept one.
std::string SentLocation(const StationSettings& station, const Qso& qso) {
  return qso.sentLocation.empty() ? station.location : qso.sentLocation;
}

using Tags = std::vector<std::pair<std::string_view, std::string>>;

// The entrant's own tags from KVL.INI, after the claimed score; those it does not give are left out.
Tags EntrantTags(const CabrilloSettings& entrant) {
  Tags tags = {{"OPERATORS", entrant.operators}, {"NAME", entrant.name}};
  for (const std::string& line : entrant.address) tags.emplace_back("ADDRESS", line);
  tags.insert(tags.end(), {{"EMAIL", entrant.email}, {"CLUB", entrant.club}, {"SOAPBOX", entrant.soapbox}});
  return tags;
}

std::vector<std::string> HeaderLines(const StationSettings& station, const std::vector<Qso>& qsos, long claimedScore,
                                     const CabrilloSettings& entrant) {
  Tags tags = {
      {"START-OF-LOG", "3.0"},
      {"CREATED-BY", "KVL 2.5"},
      {"CONTEST", "MAROVEL"},
      {"CALLSIGN", station.stationCall},
      {"LOCATION", station.location},
      {"CATEGORY-OPERATOR", std::string(CabrilloCategoryOperator(station.entryClass))},
      {"CATEGORY-TRANSMITTER", std::string(CabrilloCategoryTransmitter(station.entryClass))},
      {"CATEGORY-MODE", std::string(CabrilloCategoryMode(qsos))},
      {"CATEGORY-BAND", "ALL"},
      {"CATEGORY-POWER", entrant.categoryPower},
      {"CATEGORY-STATION", entrant.categoryStation},
      {"CLAIMED-SCORE", std::to_string(claimedScore)},
  };
  std::vector<std::string> lines;
  for (const auto& [tag, value] : tags) {
    // A category the program cannot know is left out rather than guessed.
    if (tag.starts_with("CATEGORY-") && value.empty()) continue;
    lines.push_back(TagLine(tag, value));
  }
  for (const auto& [tag, value] : EntrantTags(entrant)) {
    if (!value.empty()) lines.push_back(TagLine(tag, value));
  }
  return lines;
}

}  // namespace

std::string_view CabrilloCategoryOperator(std::string_view entryClass) {
  if (entryClass == "SO") return "SINGLE-OP";
  if (entryClass == "MS" || entryClass == "MM") return "MULTI-OP";
  return "CHECKLOG";
}

std::string_view CabrilloCategoryTransmitter(std::string_view entryClass) {
  if (entryClass == "SO" || entryClass == "MS") return "ONE";
  if (entryClass == "MM") return "UNLIMITED";
  return "";
}

std::string_view CabrilloCategoryMode(const std::vector<Qso>& qsos) {
  bool cw = false, phone = false;
  for (const Qso& qso : qsos) {
    const int mode = ModeIndex(qso.mode);
    cw = cw || mode == 1;
    phone = phone || mode == 2;
  }
  if (cw && phone) return "MIXED";
  if (cw) return "CW";
  if (phone) return "SSB";
  return "";
}

std::string CabrilloFrequency(Band band) {
  const int index = BandIndex(band);
  const std::string_view frequency = index > 0 ? BandFrequencies[static_cast<std::size_t>(index - 1)] : "";
  return RightJustify(frequency, FrequencyWidth);
}

namespace {

// The transmitter that made a QSO of a shared log: the position's number, after the exchange.
std::string TransmitterColumn(const Qso& qso) { return qso.position ? " " + std::to_string(*qso.position) : ""; }

}  // namespace

std::string CabrilloQsoFrequency(const Qso& qso) {
  const std::optional<std::int64_t> hz = QsoFrequencyInBand(qso);
  if (!hz || BandIndex(qso.band) >= FirstVhfBand) return CabrilloFrequency(qso.band);
  return RightJustify(std::to_string(*hz / 1000), FrequencyWidth);
}

std::string CabrilloQsoLine(const StationSettings& station, const Qso& qso, const QsoDate& date) {
  return "QSO: " + CabrilloQsoFrequency(qso) + " " + std::string(ModeText(qso.mode)) + " " + IsoDate(date) + " " +
         TimeText(qso.time) + " " + ExchangeColumns(station.stationCall, SeqText(qso.seq), SentLocation(station, qso)) +
         " " + ExchangeColumns(qso.call, NumberText(qso.number), qso.location) + TransmitterColumn(qso);
}

std::vector<std::string> CabrilloLog(const StationSettings& station, const std::vector<Qso>& qsos, long claimedScore,
                                     const CabrilloSettings& entrant) {
  std::vector<std::string> lines = HeaderLines(station, qsos, claimedScore, entrant);
  for (const DatedQso& dated : InDateAndTimeOrder(qsos, station.startDate)) {
    lines.push_back(CabrilloQsoLine(station, *dated.qso, dated.date));
  }
  lines.push_back(TagLine("END-OF-LOG", ""));
  return lines;
}

}  // namespace kvl
