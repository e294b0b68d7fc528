// KVL.SYS: reading the fields of record 1 into the station settings, and writing them back
// in the same layout.
#include "data/setup_file.h"

#include <charconv>
#include <string_view>

#include "data/text.h"
#include "platform/record_file.h"

namespace kvl {
namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};

constexpr Field CallField{0, 12};
constexpr Field LocationField{12, 5};
constexpr Field ClassField{17, 2};
constexpr Field DateField{19, 8};
constexpr Field TimeField{27, 4};
constexpr Field ReservedField{31, 5};
constexpr Field ForegroundField{36, 3};
constexpr Field MultBackgroundField{39, 2};
constexpr Field ScoreBackgroundField{41, 2};
constexpr Field LogBackgroundField{43, 2};
constexpr Field PathField{45, 20};
constexpr Field GmtOffsetField{65, 3};
constexpr Field CwPortField{68, 2};
constexpr Field CwSpeedField{70, 4};
constexpr Field SideToneField{74, 6};

// The setup screen has always written 10 into the field nobody reads.
constexpr long ReservedValue = 10;

std::string FieldText(const SetupRecord& record, Field field) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()) + field.offset, field.width);
}

double FieldNumber(const SetupRecord& record, Field field) { return LeadingNumber(FieldText(record, field)); }

std::int16_t FieldInteger(const SetupRecord& record, Field field) { return RoundToInt16(FieldNumber(record, field)); }

// The text up to the first character whose code is `lastCode` or less, or all of it.
std::string UpToCode(std::string_view text, unsigned char lastCode) {
  std::size_t end = 0;
  while (end < text.size() && static_cast<unsigned char>(text[end]) > lastCode) ++end;
  return std::string(text.substr(0, end));
}

float SideToneFrom(double value) { return value > 0 && value < 40 ? 32767.0f : static_cast<float>(value); }

void PutText(SetupRecord& record, Field field, std::string_view text) {
  const std::string fixed = FixedWidth(text, field.width);
  for (std::size_t i = 0; i < field.width; ++i) record.bytes[field.offset + i] = static_cast<unsigned char>(fixed[i]);
}

// The leading blank is dropped when the digits alone just fit, so that a value the field
// held (a speed of 9999) reads back the same instead of losing its last digit.
void PutNumberText(SetupRecord& record, Field field, std::string text) {
  if (text.size() > field.width && text.front() == ' ') text.erase(0, 1);
  PutText(record, field, text);
}

void PutInteger(SetupRecord& record, Field field, long value) { PutNumberText(record, field, SignedNumberText(value)); }

// The fewest digits that read back as the same value, never an exponent.
std::string DecimalText(double value) {
  char digits[64];
  const double magnitude = value < 0 ? -value : value;
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed);
  const std::string text = error == std::errc() ? std::string(digits, end) : std::string("0");
  return (value < 0 ? "-" : " ") + text;
}

}  // namespace

void ComputeCwTicks(StationSettings& settings) {
  settings.ditTicks = 1.75f - static_cast<float>(settings.cwSpeed) / 20.0f;
  settings.dahTicks = 3.0f * settings.ditTicks;
}

void ApplyColorRules(StationSettings& settings) {
  settings.logHeadingColor = settings.logBackground == 0 && settings.foreground == 7 ? 7 : 15;
  if (settings.foreground == 0 && settings.multBackground == 0) settings.foreground = 15;
}

StationSettings DeriveSettings(const SetupRecord& record) {
  StationSettings s;
  s.stationCall = UpToCode(FieldText(record, CallField), 46);
  s.FileStem = s.stationCall.empty() ? "KVL" : s.stationCall;
  s.location = TrimRight(FieldText(record, LocationField));
  s.entryClass = FieldText(record, ClassField);
  s.startDate = FieldText(record, DateField);
  s.startTime = FieldText(record, TimeField);
  s.cwPort = FieldInteger(record, CwPortField);
  s.cwSpeed = FieldInteger(record, CwSpeedField);
  s.sideToneValue = FieldNumber(record, SideToneField);
  s.SideToneHz = SideToneFrom(s.sideToneValue);
  ComputeCwTicks(s);
  s.foreground = FieldInteger(record, ForegroundField);
  s.multBackground = FieldInteger(record, MultBackgroundField);
  s.scoreBackground = FieldInteger(record, ScoreBackgroundField);
  s.logBackground = FieldInteger(record, LogBackgroundField);
  s.dataPath = UpToCode(FieldText(record, PathField), 32);
  s.gmtOffset = FieldInteger(record, GmtOffsetField);
  // The heading colour is taken from the colours as read, before a 0-on-0 foreground
  // becomes 15; nothing between reads or changes a colour.
  ApplyColorRules(s);
  return s;
}

SetupRecord BuildSetupRecord(const StationSettings& settings) {
  SetupRecord record;
  PutText(record, CallField, settings.stationCall);
  PutText(record, LocationField, settings.location);
  PutText(record, ClassField, settings.entryClass);
  PutText(record, DateField, settings.startDate);
  PutText(record, TimeField, settings.startTime);
  PutInteger(record, ReservedField, ReservedValue);
  PutInteger(record, ForegroundField, settings.foreground);
  PutInteger(record, MultBackgroundField, settings.multBackground);
  PutInteger(record, ScoreBackgroundField, settings.scoreBackground);
  PutInteger(record, LogBackgroundField, settings.logBackground);
  PutText(record, PathField, settings.dataPath);
  PutInteger(record, GmtOffsetField, settings.gmtOffset);
  PutInteger(record, CwPortField, settings.cwPort);
  PutInteger(record, CwSpeedField, settings.cwSpeed);
  PutNumberText(record, SideToneField, DecimalText(settings.sideToneValue));
  return record;
}

struct SetupFile::Impl {
  RecordFile file;
};

SetupFile::SetupFile() : impl_(std::make_unique<Impl>()) {}
SetupFile::~SetupFile() = default;

Status SetupFile::open(const std::filesystem::path& file) { return impl_->file.open(file, SetupRecord::Size); }

SetupRecord SetupFile::readRecord() const {
  SetupRecord record;
  // A short, unreadable or closed file gives zero bytes where it has none.
  (void)impl_->file.read(1, record.bytes);
  return record;
}

Status SetupFile::writeRecord(const SetupRecord& record) { return impl_->file.write(1, record.bytes); }

}  // namespace kvl
