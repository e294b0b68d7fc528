// The Morse table holds exactly the 44 signs and nothing for any other code.
#include "cw/morse_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kvl::test {
namespace {

const std::map<int, std::string> Signs = {
    {'#', "12121"}, {'$', "21221"}, {'&', "111212"}, {',', "221122"}, {'-', "21112"}, {'.', "121212"}, {'/', "21121"},
    {'0', "22222"}, {'1', "12222"}, {'2', "11222"},  {'3', "11122"},  {'4', "11112"}, {'5', "11111"},  {'6', "21111"},
    {'7', "22111"}, {'8', "22211"}, {'9', "22221"},  {'?', "112211"}, {'A', "12"},    {'B', "2111"},   {'C', "2121"},
    {'D', "211"},   {'E', "1"},     {'F', "1121"},   {'G', "221"},    {'H', "1111"},  {'I', "11"},     {'J', "1222"},
    {'K', "212"},   {'L', "1211"},  {'M', "22"},     {'N', "21"},     {'O', "222"},   {'P', "1221"},   {'Q', "2212"},
    {'R', "121"},   {'S', "111"},   {'T', "2"},      {'U', "112"},    {'V', "1112"},  {'W', "122"},    {'X', "2112"},
    {'Y', "2122"},  {'Z', "2211"},
};

TEST(MorseTableTest, HoldsTheFortyFourSignsAndNothingElse) {
  ASSERT_EQ(Signs.size(), 44u);
  const MorseTable table;
  // Beyond 1..100 too: lower-case letters, bytes of 128 and more, negative codes.
  for (int code = -300; code <= 300; ++code) {
    const auto sign = Signs.find(code);
    const std::string expected = sign == Signs.end() ? "" : sign->second;
    EXPECT_EQ(table.pattern(code), expected) << "code " << code;
  }
}

}  // namespace
}  // namespace kvl::test
