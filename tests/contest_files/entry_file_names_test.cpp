// Entry file names from the station's FileStem: a call with "/" must not become a path.
#include "contest_files/entry_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

TEST(FileSafeStem, CharactersThatCannotStandInAFileNameBecomeUnderscores) {
  struct Case {
    std::string stem, safe;
  };
  const std::vector<Case> cases = {
      {"N6XX", "N6XX"},
      {"KVL", "KVL"},
      {"N0CALL/M", "N0CALL_M"},
      {"VE3/N0CALL/P", "VE3_N0CALL_P"},
      {"W6\\X", "W6_X"},
      {"A:B*C?D", "A_B_C_D"},
      {"K<6>\"|", "K_6___"},
      {"K6@[]^_`{}~", "K6@[]^_`{}~"},
      {std::string("K6\x01\x7f", 4), "K6__"},
      {"K6\xb0", "K6_"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileSafeStem(c.stem), c.safe) << c.stem;
}

TEST(FileSafeStem, AnEntryFileNameIsTheSafeStemAndTheExtension) {
  EXPECT_EQ(EntryFileName("N0CALL/M", "SUM"), "N0CALL_M.SUM");
  EXPECT_EQ(EntryFileName("KVL", "LOG"), "KVL.LOG");
}

}  // namespace
}  // namespace kvl::test
