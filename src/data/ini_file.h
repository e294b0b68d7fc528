// An INI file as inih reads it: every key with its section, its value and the line it stands on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace kvl {

struct IniEntry {
  std::string section;  // lower case, empty before the first section header
  std::string key;      // lower case
  std::string value;
  int line = 0;
};

struct IniHeader {
  std::string name;  // lower case
  int line = 0;
};

enum class IniLineFault {
  NotAnIniLine,  // neither a section header, a key = value pair nor a comment
  TooLong,       // longer than inih reads whole
  NulByte,       // a C string would end there, cutting the value short
};

// A line that gave no entry, with the section it stands in, which it may have been meant for.
struct IniFaultyLine {
  int line = 0;
  IniLineFault fault = IniLineFault::NotAnIniLine;
  std::string section;
};

struct IniFile {
  bool present = false;            // false when there is no such file, which is no fault
  Status status = Status::Ok();    // why a file that is there could not be read
  std::vector<IniEntry> entries;   // in the order of the file
  std::vector<IniHeader> headers;  // every section header, an empty section's included
  // Each line too long or holding a NUL byte, and the first line inih could not read.
  std::vector<IniFaultyLine> faultyLines;  // in the order of the file
};

IniFile ReadIniFile(const std::filesystem::path& file);

}  // namespace kvl
