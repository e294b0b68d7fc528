// The entry files one run has written, in the order they were finished; the closing
// screen names them, and they are put in place in this order.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contest_files/entry_file_names.h"

namespace kvl {

// Every file a run may write, in the order it writes them.
inline constexpr std::array<std::string_view, 7> EntryFileExtensions = {"SUM", "DUP", "LOG", "DAT",
                                                                        "CBR", "ADI", "HTML"};

class EntryFiles {
 public:
  // The station's FileStem as set up; the texts inside the files keep it as it is.
  explicit EntryFiles(std::string fileStem) : fileStem_(std::move(fileStem)) {}

  // The name a file of this run gets in the data path: N0CALL/M and "SUM" give N0CALL_M.SUM.
  std::string name(std::string_view extension) const { return EntryFileName(fileStem_, extension); }

  void noteWritten(std::string name) { written_.push_back(std::move(name)); }
  const std::vector<std::string>& written() const { return written_; }

 private:
  std::string fileStem_;
  std::vector<std::string> written_;
};

}  // namespace kvl
