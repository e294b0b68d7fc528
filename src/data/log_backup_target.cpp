// Read from the outside only: a file of another program is looked at, never opened by SQLite,
// so that not even its -wal or -shm is made.
#include "data/log_backup_target.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace kvl {
namespace {

// A data directory of KVL holds its setup, and the lock while a KVL runs there.
constexpr std::array<const char*, 2> DataDirectoryFiles{"KVL.SYS", "KVL.LCK"};

constexpr char SqliteMagic[] = "SQLite format 3";  // with its NUL, the first 16 bytes
// Bytes 18 and 19 of the header say 2 for a database in WAL mode; a copy is always a single
// file in rollback mode, so a KVL.MDB in WAL mode is a live log of its own.
constexpr std::size_t WriteVersionByte = 18;
constexpr char WalVersion = 2;

std::optional<std::string> ForeignDatabase(const std::filesystem::path& copy) {
  // Only a plain file is opened: the open of a FIFO would wait for a writer.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(copy, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return copy.string() + " is not a KVL log";
  }
  std::ifstream in(copy, std::ios::binary);
  if (!in) return std::nullopt;  // gone, or unreadable: the copy's own open will say
  std::array<char, 20> header{};
  in.read(header.data(), header.size());
  if (in.gcount() < static_cast<std::streamsize>(header.size()) ||
      std::memcmp(header.data(), SqliteMagic, sizeof SqliteMagic) != 0) {
    return copy.string() + " is not a KVL log";
  }
  if (header[WriteVersionByte] == WalVersion) return copy.string() + " is another log, not this log's copy";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ForeignFilesIn(const std::filesystem::path& directory) {
  std::error_code error;
  for (const char* name : DataDirectoryFiles) {
    if (std::filesystem::exists(directory / name, error)) {
      return directory.string() + " holds " + name + " of another KVL";
    }
  }
  return ForeignDatabase(directory / "KVL.MDB");
}

}  // namespace kvl
