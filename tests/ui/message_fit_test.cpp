// Problems worded for row 24: shortened at a word, the failed action and the file kept whole.
#include "ui/message_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl::test {
namespace {

struct FitCase {
  std::string head, reason;
  std::size_t width;
  std::string shown;
};

class FitMessageTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitMessageTable, CutsAtAWordAndKeepsTheFile) {
  const FitCase& c = GetParam();
  const std::string shown = FitMessage(c.head, c.reason, c.width);
  EXPECT_EQ(shown, c.shown);
  EXPECT_LE(shown.size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FitMessageTable,
    testing::Values(FitCase{"Cannot open data/KVL.MDB: ", "disk I/O error", MessageRowWidth,
                            "Cannot open data/KVL.MDB: disk I/O error"},
                    // The reason that once ran into the prompt as "Too many levels oReturn to recover".
                    FitCase{"QSO not logged: contest/2026/KVL.MDB: ", "Too many levels of symbolic links",
                            MessageRowWidth, "QSO not logged: contest/2026/KVL.MDB: Too many levels of"},
                    FitCase{"Cannot open KVL.DAT: ", "abc defg", 28, "Cannot open KVL.DAT: abc"},
                    FitCase{"Cannot open KVL.DAT: ", "abc defg", 29, "Cannot open KVL.DAT: abc defg"},
                    FitCase{"Cannot open KVL.DAT: ", "abc  defg", 26, "Cannot open KVL.DAT: abc"},
                    FitCase{"Cannot open KVL.DAT: ", "stop, defg", 28, "Cannot open KVL.DAT: stop"},
                    // No word fits: the file is still named.
                    FitCase{"Cannot open KVL.DAT: ", "Unbreakablereason", 30, "Cannot open KVL.DAT"},
                    FitCase{"Cannot open a/very/long/path/KVL.DAT: ", "reason", 20, "Cannot open a/very/l"}),
    [](const testing::TestParamInfo<FitCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace kvl::test
