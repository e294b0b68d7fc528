// What `kvl --help` and `kvl --version` print.
#pragma once

#include <string>

namespace kvl {

// The usage, the files of a contest directory, KVL.INI's sections and the environment.
std::string HelpText();
// The version as the main screen shows it.
std::string VersionLine();

}  // namespace kvl
