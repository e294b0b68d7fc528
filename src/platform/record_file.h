// A file of fixed-length records read and written at record offsets; every write is on the
// disk before it returns, so a counter shown on the screen survives a power cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/file_descriptor.h"
#include "platform/record_file_io.h"
#include "platform/status.h"

namespace kvl {

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file for reading and writing, creating it empty when it does not exist.
  Status open(const std::filesystem::path& file, std::size_t recordSize);
  void close();  // closing a file that is not open does nothing
  // From now on the reads, writes and syncs go through `io` instead of straight to the
  // kernel; `io` must outlive the file.
  void routeThrough(RecordFileIo& io) { io_ = &io; }
  bool isOpen() const { return fd_.valid(); }
  const std::filesystem::path& path() const { return path_; }

  // Fills `out` from the start of record n (counted from 1); bytes past the end of the
  // file read as zero.
  Status read(std::int64_t record, std::span<unsigned char> out) const;
  // Writes `data` from the start of record n (it may span several records) and waits
  // until it is on the disk.
  Status write(std::int64_t record, std::span<const unsigned char> data);
  // The two halves of write, for a caller that changes several records and then waits
  // for the disk once.
  Status writeUnsynced(std::int64_t record, std::span<const unsigned char> data);
  Status sync();
  // The length in bytes, 0 when it cannot be told.
  std::int64_t length() const;

 private:
  Status failure(const char* action) const;
  std::int64_t offsetOf(std::int64_t record) const;

  PosixRecordFileIo kernel_;
  RecordFileIo* io_ = &kernel_;  // the file is neither copied nor moved, so this stays valid
  FileDescriptor fd_;
  std::size_t recordSize_ = 0;
  std::filesystem::path path_;
};

}  // namespace kvl
