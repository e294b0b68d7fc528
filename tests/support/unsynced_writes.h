// What the page cache holds of one file beyond what is on the disk: the writes and truncations
// since the last sync, in the order they were made. A power cut forgets them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <variant>
#include <vector>

namespace kvl::test {

class UnsyncedWrites {
 public:
  void write(std::int64_t offset, std::span<const unsigned char> data);
  void truncate(std::int64_t length);

  // The file's length as a reader sees it, when the disk holds `diskLength` bytes.
  std::int64_t length(std::int64_t diskLength) const;
  // `buffer` holds what the disk has from `offset` on (zeros past its end); lays the
  // unsynced writes over it and zeros what lies past the end they leave. Returns the length.
  std::int64_t overlay(std::int64_t offset, std::span<unsigned char> buffer, std::int64_t diskLength) const;

  // Hands every write and truncation to the disk in order, then forgets them; stops at the
  // first that fails and keeps it and the rest.
  using WriteToDisk = std::function<bool(std::int64_t offset, std::span<const unsigned char> data)>;
  using TruncateOnDisk = std::function<bool(std::int64_t length)>;
  bool flush(const WriteToDisk& write, const TruncateOnDisk& truncate);

 private:
  struct Write {
    std::int64_t offset;
    std::vector<unsigned char> data;
  };
  struct Truncation {
    std::int64_t length;
  };
  std::vector<std::variant<Write, Truncation>> changes_;
};

}  // namespace kvl::test
