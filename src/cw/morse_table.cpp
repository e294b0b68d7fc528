// The Morse signs the keyer knows, by character code; the prosigns ride on # $ & and -.
#include "cw/morse_table.h"

namespace kvl {
namespace {

struct Sign {
  char character;
  const char* pattern;  // "1" dot, "2" dash, in sending order
};

constexpr Sign Signs[] = {
    {'#', "12121"}, {'$', "21221"}, {'&', "111212"}, {',', "221122"}, {'-', "21112"}, {'.', "121212"}, {'/', "21121"},
    {'0', "22222"}, {'1', "12222"}, {'2', "11222"},  {'3', "11122"},  {'4', "11112"}, {'5', "11111"},  {'6', "21111"},
    {'7', "22111"}, {'8', "22211"}, {'9', "22221"},  {'?', "112211"}, {'A', "12"},    {'B', "2111"},   {'C', "2121"},
    {'D', "211"},   {'E', "1"},     {'F', "1121"},   {'G', "221"},    {'H', "1111"},  {'I', "11"},     {'J', "1222"},
    {'K', "212"},   {'L', "1211"},  {'M', "22"},     {'N', "21"},     {'O', "222"},   {'P', "1221"},   {'Q', "2212"},
    {'R', "121"},   {'S', "111"},   {'T', "2"},      {'U', "112"},    {'V', "1112"},  {'W', "122"},    {'X', "2112"},
    {'Y', "2122"},  {'Z', "2211"},
};

}  // namespace

MorseTable::MorseTable() {
  for (const Sign& sign : Signs) patterns_[static_cast<unsigned char>(sign.character)] = sign.pattern;
}

const std::string& MorseTable::pattern(int code) const {
  // Code 0 never gets a pattern, so its empty entry answers for every code off the table.
  if (code < 1 || code >= static_cast<int>(patterns_.size())) return patterns_[0];
  return patterns_[static_cast<std::size_t>(code)];
}

}  // namespace kvl
