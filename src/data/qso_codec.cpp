// Each column read strictly, so that what KVL never writes is never taken for a value.
#include "data/qso_codec.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "data/qso_text.h"
#include "data/text.h"

namespace kvl {
namespace {

// Converts between a QSO's value and the text columns of its record. Decoding gives each column to
// a strict reader that yields nothing, or the value's default, for text of another form, so a
// damaged column doesn't stop the others from being read. Encoding goes the other way: the eight
// fixed-width columns pass through the record's setters, which pad and cut them, while the columns
// beside them are assigned as they are and stay empty for an absent value.
template <typename Number>
std::optional<Number> WholeDigits(std::string_view digits) {
  if (!AllDigits(digits)) return std::nullopt;
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int SeqOf(std::string_view text) {
  const std::string digits = TrimLeft(text);
  std::size_t end = 0;
  while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
  // "12A4" gives 12; a text without leading digits, or with more than an int can hold, gives 0.
  return WholeDigits<int>(std::string_view(digits).substr(0, end)).value_or(0);
}

std::optional<int> PositionOf(std::string_view text) {
  // The length is tested first, so "12" is refused and not read as some position.
  return text.size() == 1 ? WholeDigits<int>(text) : std::nullopt;
}

// Degrees as PlaceText writes them: a sign, whole degrees, a point and six decimals.
std::optional<std::int32_t> MicrodegreesOf(std::string_view text, std::int32_t limit) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  // One to three digits before the point and exactly six after it, the point itself being the
  // seventh character. Three whole digits keep the sum below at 999999999 or less, which 32 bits
  // hold, so the limit can be tested after adding.
  if (point == std::string_view::npos || point == 0 || point > 3 || text.size() - point != 7) return std::nullopt;
  const std::optional<std::int32_t> whole = WholeDigits<std::int32_t>(text.substr(0, point));
  const std::optional<std::int32_t> fraction = WholeDigits<std::int32_t>(text.substr(point + 1));
  if (!whole || !fraction) return std::nullopt;
  // "-122.123456" gives 122 * 1000000 + 123456 = 122123456; the limit is tested on this magnitude,
  // so it serves both signs, and the sign is put back last.
  const std::int32_t value = *whole * 1'000'000 + *fraction;
  if (value > limit) return std::nullopt;
  return negative ? -value : value;
}

std::string DegreesText(std::int32_t microdegrees) {
  const std::int32_t magnitude = microdegrees < 0 ? -microdegrees : microdegrees;
  // The remainder loses its leading zeros and is filled up to six digits again: 5 becomes
  // "000005". Without that, the text would name another place and MicrodegreesOf would refuse it.
  std::string fraction = std::to_string(magnitude % 1'000'000);
  fraction.insert(0, 6 - fraction.size(), '0');
  // The sign is written apart from the whole degrees, because -500000 has 0 of them and would
  // otherwise lose its minus: it gives "-0.500000".
  return (microdegrees < 0 ? "-" : "") + std::to_string(magnitude / 1'000'000) + "." + fraction;
}

std::optional<StationPlace> PlaceOf(std::string_view lat, std::string_view lon) {
  const std::optional<std::int32_t> north = MicrodegreesOf(lat, 90'000'000);
  const std::optional<std::int32_t> east = MicrodegreesOf(lon, 180'000'000);
  // Half a place is no place: one unreadable column discards the other too.
  if (!north || !east) return std::nullopt;
  return StationPlace{*north, *east};
}

}  // namespace

Qso DecodeQso(const QsoRecord& record) {
  Qso qso;
  qso.seq = SeqOf(record.Seq);
  qso.band = BandOfText(record.Band);
  qso.mode = ModeOfText(record.Mode);
  qso.time = TimeOfText(record.Gmt);
  qso.call = TrimRight(record.Callsign);
  qso.number = NumberOfText(record.Number);
  qso.location = TrimRight(record.Multiplier);
  qso.newMultiplier = record.NewMult == "*";
  qso.frequencyHz = WholeDigits<std::int64_t>(record.Freq);
  qso.sentLocation = record.SentLocation;
  qso.date = DateOfText(record.QsoDate);
  qso.position = PositionOf(record.Position);
  qso.uuid = record.Uuid;
  qso.madeFrom = PlaceOf(record.MyLat, record.MyLon);
  return qso;
}

QsoRecord EncodeQso(const Qso& qso) {
  QsoRecord record;
  record.setSeq(SeqText(qso.seq));
  record.setBand(BandText(qso.band));
  record.setMode(ModeText(qso.mode));
  record.setGmt(TimeText(qso.time));
  record.setCallsign(qso.call);
  record.setNumber(NumberText(qso.number));
  record.setMultiplier(qso.location);
  record.setNewMult(qso.newMultiplier ? "*" : " ");
  record.Freq = qso.frequencyHz ? std::to_string(*qso.frequencyHz) : std::string();
  record.SentLocation = qso.sentLocation;
  record.QsoDate = DateText(qso.date);
  record.Position = qso.position ? std::to_string(*qso.position) : std::string();
  record.Uuid = qso.uuid;
  // Without a fix both columns stay empty, which PlaceOf reads back as absent.
  if (qso.madeFrom) {
    record.MyLat = DegreesText(qso.madeFrom->latMicrodegrees);
    record.MyLon = DegreesText(qso.madeFrom->lonMicrodegrees);
  }
  return record;
}

}  // namespace kvl
