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
#include "station/open_log.h"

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

fs::path TemporaryPath(const Program& p, std::string_view name) { return p.dataFile(TemporaryEntryFileName(name)); }

// The writer names the file it writes, the temporary one, which the operator never sees.
Status ReasonOnly(const Status& status, const fs::path& file) {
  const std::string named = file.string() + ": ";
  std::string reason = status.message();
  if (reason.starts_with(named)) reason.erase(0, named.size());
  return Status::Failure(status.code(), reason);
}

Status Failed(const Program& p, std::string_view name, int error, const std::string& reason) {
  const Status::Code code = CodeOfErrno(error);
  return Status::Failure(code, DataFileProblem(p, name, Status::Failure(code, reason)));
}

bool IsDirectory(const fs::path& file) {
  std::error_code ignored;
  return fs::is_directory(fs::symlink_status(file, ignored));
}

// rename(2) would refuse a directory only after the files before it were replaced.
Status CheckReplaceable(const Program& p, const std::string& name) {
  if (!IsDirectory(p.dataFile(name))) return Status::Ok();
  return Failed(p, name, EISDIR, "cannot create (" + std::make_error_code(std::errc::is_a_directory).message() + ")");
}

Status Replace(const Program& p, const std::string& name) {
  std::error_code error;
  fs::rename(TemporaryPath(p, name), p.dataFile(name), error);
  if (!error) return Status::Ok();
  return Failed(p, name, error.value(), "cannot replace (" + error.message() + ")");
}

}  // namespace

std::string TemporaryEntryFileName(std::string_view name) { return std::string(name) + ".tmp"; }

EntryFile::EntryFile(const Program& p, std::string name) : program_(p), name_(std::move(name)) {}

Status EntryFile::create() { return worded(writer_.create(TemporaryPath(program_, name_))); }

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
  return Status::Failure(status.code(),
                         DataFileProblem(program_, name_, ReasonOnly(status, TemporaryPath(program_, name_))));
}

Status WriteEntryFile(const Program& p, EntryFiles& files, std::string_view extension,
                      const std::vector<std::string>& lines) {
  EntryFile file(p, files.name(extension));
  if (Status created = file.create(); !created) return created;
  file.writeLines(lines);
  return file.finish(files);
}

void RemoveTemporaryEntryFiles(const Program& p, const EntryFiles& files) {
  for (std::string_view extension : EntryFileExtensions) {
    const fs::path temporary = TemporaryPath(p, files.name(extension));
    // A run leaves files only; a directory of that name is the operator's.
    std::error_code ignored;
    if (!IsDirectory(temporary)) fs::remove(temporary, ignored);
  }
}

Status PutEntryFilesInPlace(const Program& p, const EntryFiles& files) {
  const std::vector<std::string>& names = files.written();
  for (const std::string& name : names) {
    if (Status replaceable = CheckReplaceable(p, name); !replaceable) return replaceable;
  }
  for (const std::string& name : names) {
    if (Status replaced = Replace(p, name); !replaced) return replaced;
  }
  if (!names.empty()) SyncDirectoryOf(p.dataFile(names.front()));
  return Status::Ok();
}

}  // namespace kvl
