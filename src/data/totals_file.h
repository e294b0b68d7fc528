// KVL.DAT: 8-byte records of 32-bit little-endian counters, addressed by record number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "data/totals_snapshot.h"
#include "platform/status.h"

namespace kvl {

class RecordFileIo;

class TotalsFile {
 public:
  static constexpr int LastSeqRecord = 94;
  static int BandModeRecord(int band, int mode) { return (mode == 1 ? 77 : 85) + band; }

  TotalsFile();
  ~TotalsFile();
  TotalsFile(const TotalsFile&) = delete;
  TotalsFile& operator=(const TotalsFile&) = delete;

  Status open(const std::filesystem::path& file);  // created empty when missing
  // The file's reads, writes and syncs go through `io` from now on (see RecordFile).
  void routeThrough(RecordFileIo& io);
  void close();
  bool isOpen() const;
  bool isEmpty() const;

  // KVL.DAT is a cache of the log that the start-up checks counter by counter, so a change
  // to a record does not wait for the disk; writeAll, after a rebuild, does.
  // Records past the end read as 0; values beyond 16 bits are clamped.
  std::int16_t readValue(int record) const;
  Status writeValue(int record, std::int16_t value);
  Status increment(int record);
  Status decrement(int record);                   // never below 0
  Status writeAll(const TotalsSnapshot& totals);  // records 1..94, unused ones as zeros
  // One logged QSO: increments record `multiplier` (none when 0) and the band-and-mode
  // record, and stores `lastSeq` in record 94.
  Status countQso(int multiplier, int bandModeRecord, int lastSeq);
  TotalsSnapshot readAll() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvl
