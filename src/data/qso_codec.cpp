// Each column read strictly, so that what KVL never writes is never taken for a value.
#include "data/qso_codec.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "data/qso_text.h"
#include "data/text.h"

namespace kvl {
namespace {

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
  return WholeDigits<int>(std::string_view(digits).substr(0, end)).value_or(0);
}

std::optional<int> PositionOf(std::string_view text) {
  return text.size() == 1 ? WholeDigits<int>(text) : std::nullopt;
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
  return record;
}

}  // namespace kvl
