// KVL.DAT on a file of 8-byte records: the value in bytes 0-3, little-endian whatever the
// host, and bytes 4-7 zero.
#include "data/totals_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace kvl {
namespace {

constexpr std::size_t RecordSize = 8;
constexpr int MultiplierRecords = 58;
constexpr int LastRecord = TotalsFile::LastSeqRecord;

using RecordBytes = std::array<unsigned char, RecordSize>;

bool ValidRecord(int record) { return record >= 1 && record <= LastRecord; }

Status NoSuchRecord(const std::filesystem::path& file, int record) {
  return Status::Failure(Status::Code::Invalid, file.string() + ": no record " + std::to_string(record));
}

std::int16_t ClampToInt16(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

void Encode(std::int16_t value, unsigned char* out) {
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
  std::fill(out + 4, out + RecordSize, 0);
}

// A damaged file may hold any 32 bits; the counters are 16-bit.
std::int16_t Decode(const unsigned char* in) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return ClampToInt16(static_cast<std::int32_t>(bits));
}

// The counters in the order of the record map, paired with the records they live in.
template <typename Snapshot, typename Visit>
void ForEachStoredCounter(Snapshot& totals, Visit visit) {
  for (int n = 1; n <= MultiplierRecords; ++n) visit(n, totals.multWorked[static_cast<std::size_t>(n)]);
  for (int mode = 1; mode <= 2; ++mode) {
    for (int band = 1; band <= 8; ++band) {
      visit(TotalsFile::BandModeRecord(band, mode),
            totals.bandModeCount[static_cast<std::size_t>(band)][static_cast<std::size_t>(mode)]);
    }
  }
  visit(TotalsFile::LastSeqRecord, totals.lastSeq);
}

}  // namespace

struct TotalsFile::Impl {
  RecordFile file;

  Status writeUnsynced(int record, std::int16_t value) {
    if (!ValidRecord(record)) return NoSuchRecord(file.path(), record);
    RecordBytes bytes{};
    Encode(value, bytes.data());
    return file.writeUnsynced(record, bytes);
  }

  // Read, change and write back the record on disk, never a counter held in memory.
  template <typename Change>
  Status change(int record, Change newValue) {
    if (!ValidRecord(record)) return NoSuchRecord(file.path(), record);
    RecordBytes bytes{};
    if (Status read = file.read(record, bytes); !read) return read;
    return writeUnsynced(record, ClampToInt16(newValue(std::int64_t{Decode(bytes.data())})));
  }
};

TotalsFile::TotalsFile() : impl_(std::make_unique<Impl>()) {}
TotalsFile::~TotalsFile() = default;

Status TotalsFile::open(const std::filesystem::path& file) { return impl_->file.open(file, RecordSize); }
void TotalsFile::routeThrough(RecordFileIo& io) { impl_->file.routeThrough(io); }
void TotalsFile::close() { impl_->file.close(); }
bool TotalsFile::isOpen() const { return impl_->file.isOpen(); }
bool TotalsFile::isEmpty() const { return impl_->file.length() == 0; }

std::int16_t TotalsFile::readValue(int record) const {
  RecordBytes bytes{};
  if (!ValidRecord(record) || !impl_->file.read(record, bytes)) return 0;
  return Decode(bytes.data());
}

Status TotalsFile::writeValue(int record, std::int16_t value) { return impl_->writeUnsynced(record, value); }

Status TotalsFile::increment(int record) {
  return impl_->change(record, [](std::int64_t value) { return value + 1; });
}

Status TotalsFile::decrement(int record) {
  return impl_->change(record, [](std::int64_t value) { return std::max<std::int64_t>(0, value - 1); });
}

Status TotalsFile::countQso(int multiplier, int bandModeRecord, int lastSeq) {
  auto plusOne = [](std::int64_t value) { return value + 1; };
  Status first = Status::Ok();
  auto keep = [&first](Status s) {
    if (first && !s) first = std::move(s);
  };
  // Every record is attempted, so one bad write costs as little as it can.
  if (multiplier > 0) keep(impl_->change(multiplier, plusOne));
  keep(impl_->change(bandModeRecord, plusOne));
  keep(impl_->writeUnsynced(LastSeqRecord, ClampToInt16(lastSeq)));
  return first;
}

// One write and one sync for the whole file, not one per record.
Status TotalsFile::writeAll(const TotalsSnapshot& totals) {
  std::vector<unsigned char> bytes(LastRecord * RecordSize, 0);
  ForEachStoredCounter(totals, [&bytes](int record, std::int64_t value) {
    Encode(ClampToInt16(value), bytes.data() + (record - 1) * RecordSize);
  });
  return impl_->file.write(1, bytes);
}

TotalsSnapshot TotalsFile::readAll() const {
  std::vector<unsigned char> bytes(LastRecord * RecordSize, 0);
  (void)impl_->file.read(1, bytes);  // a failed read leaves zeros, as an empty file would
  TotalsSnapshot totals;
  ForEachStoredCounter(totals,
                       [&bytes](int record, auto& value) { value = Decode(bytes.data() + (record - 1) * RecordSize); });
  return totals;
}

}  // namespace kvl
