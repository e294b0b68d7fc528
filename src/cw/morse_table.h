// Morse patterns by character code ("1" dot, "2" dash).
#pragma once

#include <array>
#include <string>

namespace kvl {

class MorseTable {
 public:
  MorseTable();  // the 44 patterns; every other code stays empty
  // Empty for a code without a pattern, including codes outside 1..100.
  const std::string& pattern(int code) const;

 private:
  std::array<std::string, 101> patterns_;
};

}  // namespace kvl
