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

struct IniFile {
  bool present = false;  // false when there is no such file, which is no fault
  Status status = Status::Ok();  // why a file that is there could not be read
  std::vector<IniEntry> entries;  // in the order of the file
  // The first line that is neither a section header, a key = value pair nor a comment, or
  // is too long to be read whole (0 when none), and the section that line stands in.
  int syntaxErrorLine = 0;
  bool syntaxErrorIsOverlong = false;
  std::string syntaxErrorSection;
};

IniFile ReadIniFile(const std::filesystem::path& file);

}  // namespace kvl
