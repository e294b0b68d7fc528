// The print patterns "####", "#####", "######" and "##,###,###", with the "%" of a number too wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/number_format.h"

namespace kvl::test {
namespace {

// The value is rounded before its width is judged: 9999.5 becomes 10000, needs five columns and
// prints as "%10000". A value that rounds to zero loses its sign, so -0.4 prints as a plain 0. A
// number too wide is never cut: it is written whole after the "%".
TEST(NumberFormat, FixedWidthPatterns) {
  struct Case {
    double value;
    int width;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 4, "   0"},
      {7, 4, "   7"},
      {9999, 4, "9999"},
      {10000, 4, "%10000"},
      {123456, 4, "%123456"},
      {99999, 5, "99999"},
      {100000, 5, "%100000"},
      {12, 5, "   12"},
      {999999, 6, "999999"},
      {1000000, 6, "%1000000"},
      {42, 6, "    42"},
      // Halves go away from zero.
      {2.5, 4, "   3"},
      {3.5, 4, "   4"},
      {2.4999, 4, "   2"},
      {-2.5, 4, "  -3"},
      {9999.5, 4, "%10000"},
      {0.4, 4, "   0"},
      {-0.4, 4, "   0"},
      // The minus sign takes a column.
      {-5, 4, "  -5"},
      {-999, 4, "-999"},
      {-1000, 4, "%-1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// The pattern is ten columns wide, and commas and the minus sign count towards them. So -9,999,999
// just fills it, while -12,345,678 needs eleven and gets the "%". Halves round away from zero here
// too: 1234.5 gives 1,235.
TEST(NumberFormat, GroupedPatternPutsCommasBetweenThousands) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "         0"},
      {5, "         5"},
      {999, "       999"},
      {1000, "     1,000"},
      {12345, "    12,345"},
      {123456, "   123,456"},
      {1234567, " 1,234,567"},
      {99999999, "99,999,999"},
      {2899710, " 2,899,710"},
      {1234.5, "     1,235"},
      {0.5, "         1"},
      // Too wide: the whole number, still grouped, after a "%".
      {100000000, "%100,000,000"},
      {1234567890, "%1,234,567,890"},
      {-1234, "    -1,234"},
      {-123456, "  -123,456"},
      {-9999999, "-9,999,999"},
      {-12345678, "%-12,345,678"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatGrouped(value), text) << value;
}

}  // namespace
}  // namespace kvl::test
