// Entry files go through the platform's text-file writer under a temporary name and are
// renamed into place at the end of the run; their failures name the file the way the rest
// of the program names its data files.
#include "contest_files/entry_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/directory_sync.h"
#include "station/log_session.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// A setup never filled in holds zero bytes; printed as they are, they end a line early for a
// reader in C and make a log robot refuse the file, so they print as the blanks they stand for.
std::string ZeroBytesAsBlanks(std::string_view line) {
  std::string text(line);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

fs::path TemporaryPath(const DataLocation& data, std::string_view name) {
  return data.file(TemporaryEntryFileName(name));
}

// The writer names the file it writes, the temporary one, which the operator never sees.
Status ReasonOnly(const Status& status, const fs::path& file) {
  const std::string named = file.string() + ": ";
  std::string reason = status.message();
  if (reason.starts_with(named)) reason.erase(0, named.size());
  return Status::Failure(status.code(), reason);
}

Status Failed(const DataLocation& data, std::string_view name, int error, const std::string& reason) {
  const Status::Code code = CodeOfErrno(error);
  return Status::Failure(code, DataFileProblem(data, name, Status::Failure(code, reason)));
}

bool IsDirectory(const fs::path& file) {
  std::error_code ignored;
  return fs::is_directory(fs::symlink_status(file, ignored));
}

// rename(2) would refuse a directory only after the files before it were replaced.
Status CheckReplaceable(const DataLocation& data, const std::string& name) {
  if (!IsDirectory(data.file(name))) return Status::Ok();
  return Failed(data, name, EISDIR,
                "cannot create (" + std::make_error_code(std::errc::is_a_directory).message() + ")");
}

Status Replace(const DataLocation& data, const std::string& name) {
  std::error_code error;
  fs::rename(TemporaryPath(data, name), data.file(name), error);
  if (!error) return Status::Ok();
  return Failed(data, name, error.value(), "cannot replace (" + error.message() + ")");
}

}  // namespace

std::string TemporaryEntryFileName(std::string_view name) { return std::string(name) + ".tmp"; }

EntryFile::EntryFile(DataLocation data, std::string name) : data_(data), name_(std::move(name)) {}

Status EntryFile::create() { return worded(writer_.create(TemporaryPath(data_, name_))); }

void EntryFile::writeLine(std::string_view line) { writer_.writeLine(ZeroBytesAsBlanks(line)); }

void EntryFile::writeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) writeLine(line);
}

Status EntryFile::finish(EntryFiles& files) {
  Status closed = worded(writer_.close());
  if (closed) files.noteWritten(name_);
  return closed;
}

Status EntryFile::worded(const Status& status) const {
  if (status) return status;
  return Status::Failure(status.code(), DataFileProblem(data_, name_, ReasonOnly(status, TemporaryPath(data_, name_))));
}

Status WriteEntryFile(DataLocation data, EntryFiles& files, std::string_view extension,
                      const std::vector<std::string>& lines) {
  EntryFile file(data, files.name(extension));
  if (Status created = file.create(); !created) return created;
  file.writeLines(lines);
  return file.finish(files);
}

void RemoveTemporaryEntryFiles(DataLocation data, const EntryFiles& files) {
  for (std::string_view extension : EntryFileExtensions) {
    const fs::path temporary = TemporaryPath(data, files.name(extension));
    // A run leaves files only; a directory of that name is the operator's.
    std::error_code ignored;
    if (!IsDirectory(temporary)) fs::remove(temporary, ignored);
  }
}

Status PutEntryFilesInPlace(DataLocation data, const EntryFiles& files) {
  const std::vector<std::string>& names = files.written();
  for (const std::string& name : names) {
    if (Status replaceable = CheckReplaceable(data, name); !replaceable) return replaceable;
  }
  for (const std::string& name : names) {
    if (Status replaced = Replace(data, name); !replaced) return replaced;
  }
  if (!names.empty()) SyncDirectoryOf(data.file(names.front()));
  return Status::Ok();
}

}  // namespace kvl
