// One contest-entry file being written in the data path, with failures worded for the
// operator: the file as he knows it and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "entry/entry_files.h"
#include "platform/status.h"
#include "platform/text_file_writer.h"

namespace kvl {

class EntryFile {
 public:
  // `name` is the file's name in the data path, as EntryFiles::name gives it.
  EntryFile(const Program& p, std::string name);

  Status create();
  void writeLine(std::string_view line);
  void writeLines(const std::vector<std::string>& lines);
  // Closes the file with everything on the disk and notes it in `files`; a failure of any
  // write since create() is reported here.
  Status finish(EntryFiles& files);

 private:
  Status worded(const Status& status) const;

  const Program& program_;
  std::string name_;
  TextFileWriter writer_;
};

// A whole file at once: "<stem>.<extension>" holding `lines`, noted in `files` when complete.
Status WriteEntryFile(const Program& p, EntryFiles& files, std::string_view extension,
                      const std::vector<std::string>& lines);

}  // namespace kvl
