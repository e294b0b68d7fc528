// The names of the contest-entry files: the station's FileStem made fit to name a file.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// The stem with every character that cannot stand in a file name replaced by "_": the
// path separators and the characters other systems refuse in names, control characters,
// and anything outside plain ASCII. N0CALL/M gives N0CALL_M.
std::string FileSafeStem(std::string_view stem);

// "<FileSafeStem>.<extension>": N0CALL/M and SUM give N0CALL_M.SUM.
std::string EntryFileName(std::string_view stem, std::string_view extension);

}  // namespace kvl
