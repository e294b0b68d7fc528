// File-safe entry file names: a call sign may hold "/", which would turn the name into a
// path through a directory that does not exist.
#include "contest_files/entry_file_names.h"

namespace kvl {
namespace {

// The entry is often carried to another machine, so the names avoid what DOS and Windows
// refuse as well as what Linux does.
bool CanStandInFileName(unsigned char ch) {
  if (ch < 32 || ch >= 127) return false;
  constexpr std::string_view Refused = "/\\:*?\"<>|";
  return Refused.find(static_cast<char>(ch)) == std::string_view::npos;
}

}  // namespace

std::string FileSafeStem(std::string_view stem) {
  std::string safe(stem);
  for (char& ch : safe) {
    if (!CanStandInFileName(static_cast<unsigned char>(ch))) ch = '_';
  }
  return safe;
}

std::string EntryFileName(std::string_view stem, std::string_view extension) {
  return FileSafeStem(stem) + "." + std::string(extension);
}

}  // namespace kvl
