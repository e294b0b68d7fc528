// Entry files go through the platform's text-file writer; their failures name the file
// the way the rest of the program names its data files.
#include "entry/entry_file.h"

#include <utility>

#include "console/open_log.h"

namespace kvl {

EntryFile::EntryFile(const Program& p, std::string name) : program_(p), name_(std::move(name)) {}

Status EntryFile::create() { return worded(writer_.create(program_.dataFile(name_))); }

void EntryFile::writeLine(std::string_view line) { writer_.writeLine(line); }

void EntryFile::writeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) writer_.writeLine(line);
}

Status EntryFile::finish(EntryFiles& files) {
  Status closed = worded(writer_.close());
  if (closed) files.noteWritten(name_);
  return closed;
}

Status EntryFile::worded(const Status& status) const {
  if (status) return status;
  return Status::Failure(DataFileProblem(program_, name_, status));
}

Status WriteEntryFile(const Program& p, EntryFiles& files, std::string_view extension,
                      const std::vector<std::string>& lines) {
  EntryFile file(p, files.name(extension));
  if (Status created = file.create(); !created) return created;
  file.writeLines(lines);
  return file.finish(files);
}

}  // namespace kvl
