// A text file written from its start: created or emptied, filled line by line with CR LF
// line ends, and its contents on the disk once it is closed. Its name is the caller's to
// make durable (SyncDirectoryOf), usually after renaming it into place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/status.h"

namespace kvl {

class TextFileWriter {
 public:
  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates the file, or empties the one of that name.
  Status create(const std::filesystem::path& file);
  // The line, then carriage return and line feed. Lines are gathered and written in large
  // pieces; a failure is kept and reported by close(), and later lines are dropped.
  void writeLine(std::string_view line);
  // Writes what is gathered, waits until the file is on the disk and closes it; the first
  // failure of the file since create(), naming the file and the reason.
  Status close();
  bool isOpen() const { return fd_.valid(); }

 private:
  void flush();
  void fail(const char* action);

  FileDescriptor fd_;
  std::filesystem::path path_;
  std::string pending_;
  Status failure_ = Status::Ok();
};

}  // namespace kvl
