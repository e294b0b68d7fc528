// One contest-entry file being written in the data path, with failures worded for the
// operator: the file as he knows it and the reason. A run writes every file under a
// temporary name first, so an earlier entry stays whole until the new one is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest_files/entry_files.h"
#include "platform/status.h"
#include "platform/text_file_writer.h"
#include "station/log_session.h"

namespace kvl {

class EntryFile {
 public:
  // `name` is the file's name in `data`'s data path, as EntryFiles::name gives it.
  EntryFile(DataLocation data, std::string name);

  // Starts the file under its temporary name; the file of `name` is not touched.
  Status create();
  void writeLine(std::string_view line);
  void writeLines(const std::vector<std::string>& lines);
  // Closes the file with everything on the disk and notes it in `files`; a failure of any
  // write since create() is reported here. It keeps its temporary name until
  // PutEntryFilesInPlace.
  Status finish(EntryFiles& files);

 private:
  Status worded(const Status& status) const;

  DataLocation data_;
  std::string name_;
  TextFileWriter writer_;
};

// Where a run writes the entry file `name` until the whole run is complete: beside it in the
// data path, under a name no entry file has.
std::string TemporaryEntryFileName(std::string_view name);

// A whole file at once: "<stem>.<extension>" holding `lines`, noted in `files` when complete.
Status WriteEntryFile(DataLocation data, EntryFiles& files, std::string_view extension,
                      const std::vector<std::string>& lines);

// Removes whatever a run of this stem left under the temporary names: the files of a run
// that failed, or of one killed before it was done.
void RemoveTemporaryEntryFiles(DataLocation data, const EntryFiles& files);

// Once every file of the run is finished: each replaces the earlier file of its name, one
// by one in the order they were written, so that at any moment each name holds either the
// earlier file or the new one, whole. A name that cannot take a file stops it before any
// earlier file is replaced.
Status PutEntryFilesInPlace(DataLocation data, const EntryFiles& files);

}  // namespace kvl
