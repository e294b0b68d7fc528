// Unsynced changes replayed over the disk's bytes, in the order they were made.
#include "support/unsynced_writes.h"

#include <algorithm>
#include <cstring>

namespace kvl::test {
namespace {

// Zeros the part of `buffer` (which starts at `offset`) that lies at or past `from`.
void ZeroFrom(std::int64_t from, std::int64_t offset, std::span<unsigned char> buffer) {
  // With `from` 6, `offset` 4 and 8 bytes of buffer, `end` is 12 and `start` 6, so bytes 2 to 7 of
  // the buffer become zero.
  const std::int64_t end = offset + static_cast<std::int64_t>(buffer.size());
  const std::int64_t start = std::max(from, offset);
  if (start < end) std::memset(buffer.data() + (start - offset), 0, static_cast<std::size_t>(end - start));
}

}  // namespace

void UnsyncedWrites::write(std::int64_t offset, std::span<const unsigned char> data) {
  changes_.emplace_back(Write{offset, {data.begin(), data.end()}});
}

void UnsyncedWrites::truncate(std::int64_t length) { changes_.emplace_back(Truncation{length}); }

// Order matters: with 100 bytes on the disk, a truncation to 40 and then 10 bytes written at 60
// give 70, the other way round 40.
std::int64_t UnsyncedWrites::length(std::int64_t diskLength) const {
  std::int64_t length = diskLength;
  for (const auto& change : changes_) {
    if (const auto* w = std::get_if<Write>(&change)) {
      length = std::max(length, w->offset + static_cast<std::int64_t>(w->data.size()));
    } else {
      length = std::get<Truncation>(change).length;
    }
  }
  return length;
}

std::int64_t UnsyncedWrites::overlay(std::int64_t offset, std::span<unsigned char> buffer,
                                     std::int64_t diskLength) const {
  const std::int64_t end = offset + static_cast<std::int64_t>(buffer.size());
  std::int64_t length = diskLength;
  for (const auto& change : changes_) {
    if (const auto* w = std::get_if<Write>(&change)) {
      const std::int64_t writeEnd = w->offset + static_cast<std::int64_t>(w->data.size());
      const std::int64_t from = std::max(offset, w->offset), to = std::min(end, writeEnd);
      // Only the overlap is copied. For a buffer over 4096 to 8192 and 200 bytes written at 4000,
      // `from` is 4096 and `to` 4200: 104 bytes go from index 96 of the write to the buffer's
      // start.
      if (from < to) {
        std::memcpy(buffer.data() + (from - offset), w->data.data() + (from - w->offset),
                    static_cast<std::size_t>(to - from));
      }
      length = std::max(length, writeEnd);
    } else {
      // Bytes cut off and written again later read as zeros in between.
      length = std::get<Truncation>(change).length;
      ZeroFrom(length, offset, buffer);
    }
  }
  // Needed even without a truncation: whatever the caller's buffer holds past the final length is
  // cleared.
  ZeroFrom(length, offset, buffer);
  return length;
}

bool UnsyncedWrites::flush(const WriteToDisk& write, const TruncateOnDisk& truncate) {
  // Counts the changes the disk took. If the second of three fails, only the first is erased, and
  // the next flush begins with the failed one.
  std::size_t done = 0;
  for (; done < changes_.size(); ++done) {
    const auto& change = changes_[done];
    const auto* w = std::get_if<Write>(&change);
    if (w ? !write(w->offset, w->data) : !truncate(std::get<Truncation>(change).length)) break;
  }
  changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(done));
  // True also when there was nothing to flush.
  return changes_.empty();
}

}  // namespace kvl::test
