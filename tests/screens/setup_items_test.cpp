// The pure rules behind the setup items: rounding, the menu answer, the data path.
#include "screens/setup_items.h"

#include <gtest/gtest.h>

namespace kvl::test {
namespace {

TEST(RoundedNumber, TakesTheLeadingNumberAndRoundsAHalfToEven) {
  struct Case {
    const char* typed;
    long value;
  };
  const std::vector<Case> cases = {
      {"7", 7},     {" 7", 7},  {"1.6", 2},   {"1.4", 1},   {"0.5", 0},
      {"1.5", 2},   {"2.5", 2}, {"-2.5", -2}, {"-1.5", -2}, {"-30", -30},
      {"12ab", 12}, {"ab", 0},  {"", 0},      {"+3", 3},    {"99999999999999999999", 1000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundedNumber(c.typed), c.value) << '"' << c.typed << '"';
}

TEST(MenuAnswer, NamesAnItemFrom1To13) {
  struct Case {
    const char* typed;
    int item;  // 0: the menu is asked again
  };
  const std::vector<Case> cases = {{"1", 1}, {"13", 13}, {"0", 0},  {"14", 0}, {"a", 0},
                                   {"", 0},  {"1.6", 2}, {".5", 0}, {"-1", 0}, {" 9", 9}};
  for (const Case& c : cases) {
    std::optional<SetupItem> item = MenuAnswer(c.typed);
    EXPECT_EQ(item ? static_cast<int>(*item) : 0, c.item) << '"' << c.typed << '"';
  }
}

TEST(NormaliseDataPath, EndsThePathWithTheSeparatorAndRefusesWhatCannotBeSaved) {
  struct Case {
    const char* typed;
    const char* path;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"C:\\LOG", "C:\\LOG/", false},
      {"  D:", "D:/", false},
      {"logs/", "logs/", false},
      {"/var/kvl", "/var/kvl/", false},
      {"logs  ", "logs/", false},  // the record would end the path at the blank anyway
      {"   ", "", false},
      {"my logs", "my logs", true},
      {"/home/op/contest/01", "/home/op/contest/01/", false},   // 19 + "/" fills the field
      {"/home/op/contest/012", "/home/op/contest/012/", true},  // "/" would be cut off
      {"/home/op/contest/01/", "/home/op/contest/01/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DataPathEntry entry = NormaliseDataPath(c.typed);
    EXPECT_EQ(entry.path, c.path);
    EXPECT_EQ(!entry.problem.empty(), c.refused) << entry.problem;
  }
}

}  // namespace
}  // namespace kvl::test
