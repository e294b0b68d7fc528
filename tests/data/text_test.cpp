// The text conventions of stored values and the fixed-width QSO record.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/qso_record.h"
#include "data/text.h"

namespace kvl::test {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

class LeadingNumberOf : public ::testing::TestWithParam<NumberCase> {};

// A text with no leading number is worth 0, so a caller cannot tell "ABC" or "" from a stored zero
// by the result alone.
TEST_P(LeadingNumberOf, IsTheNumberTheTextBeginsWith) {
  EXPECT_DOUBLE_EQ(LeadingNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Leading blanks are skipped but a tab is not, so "\t5" gives 0. A sign must touch its digits:
// "-8" is -8 and "- 5" is 0. Reading stops at the first character that does not fit, so "12AB" is
// 12.
INSTANTIATE_TEST_SUITE_P(Text, LeadingNumberOf,
                         ::testing::Values(NumberCase{"42", 42}, NumberCase{"  7", 7}, NumberCase{"-8", -8},
                                           NumberCase{"+3", 3}, NumberCase{"12AB", 12}, NumberCase{"2.75", 2.75},
                                           NumberCase{".5", 0.5}, NumberCase{"", 0}, NumberCase{"  ", 0},
                                           NumberCase{"ABC", 0}, NumberCase{"-", 0}, NumberCase{"- 5", 0},
                                           NumberCase{"0012", 12}, NumberCase{"\t5", 0}));

struct RoundCase {
  double value;
  std::int16_t rounded;
};

class RoundToInt16Of : public ::testing::TestWithParam<RoundCase> {};

// A half goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Values outside
// 16 bits stop at the nearest limit instead of wrapping: 40000 becomes 32767.
TEST_P(RoundToInt16Of, RoundsHalvesToEvenAndStaysInRange) {
  EXPECT_EQ(RoundToInt16(GetParam().value), GetParam().rounded) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Text, RoundToInt16Of,
                         ::testing::Values(RoundCase{1.4, 1}, RoundCase{1.6, 2}, RoundCase{0.5, 0}, RoundCase{1.5, 2},
                                           RoundCase{2.5, 2}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                                           RoundCase{-2.6, -3}, RoundCase{40000, 32767}, RoundCase{-40000, -32768},
                                           RoundCase{32767.4, 32767}));

// Text that is too long loses its end without an error.
TEST(Text, FixedWidthPadsAndCuts) {
  EXPECT_EQ(FixedWidth("K6", 4), "K6  ");
  EXPECT_EQ(FixedWidth("K6ABCDE", 4), "K6AB");
  EXPECT_EQ(FixedWidth("", 2), "  ");
}

TEST(Text, SignedNumberTextHasABlankOrMinusBeforeTheDigits) {
  EXPECT_EQ(SignedNumberText(7), " 7");
  EXPECT_EQ(SignedNumberText(0), " 0");
  EXPECT_EQ(SignedNumberText(-8), "-8");
  // LONG_MIN has no positive counterpart in a long, so negating it to get at the digits would
  // overflow.
  EXPECT_EQ(SignedNumberText(LONG_MIN), "-" + std::to_string(LONG_MIN).substr(1));
}

TEST(Text, SmallHelpers) {
  EXPECT_EQ(RightJustify("20", 3), " 20");
  // Unlike FixedWidth, the width here is a minimum: four characters in a width of three stay
  // whole.
  EXPECT_EQ(RightJustify("1600", 3), "1600");
  EXPECT_EQ(TrimRight("SCLA  "), "SCLA");
  // The explicit length of 3 keeps the zero byte in the string; built from the bare literal, it
  // would end after "CA".
  EXPECT_EQ(TrimRight(std::string("CA\0", 3)), std::string("CA\0", 3)) << "a zero byte is not a blank";
  EXPECT_EQ(TrimLeft("  D:"), "D:");
  EXPECT_EQ(ToUpper("k6abc/m"), "K6ABC/M");
  EXPECT_EQ(FourDigits(7), "0007");
  EXPECT_EQ(FourDigits(1234), "1234");
  EXPECT_TRUE(AllDigits("0123"));
  EXPECT_FALSE(AllDigits(""));
  EXPECT_FALSE(AllDigits("12a"));
}

// The columns are 4, 3, 2, 4, 12, 4, 5 and 1 characters wide, 35 in all. The 14-character call is
// cut to 12 so that the number after it keeps its place, and SCLA gets one blank to fill its five.
TEST(QsoRecord, EveryColumnKeepsItsWidthAndTheBytesAreInColumnOrder) {
  QsoRecord r;
  EXPECT_EQ(r.bytes(), std::string(QsoRecord::Size, ' '));
  r.setSeq("0001");
  r.setBand(" 20");
  r.setMode("CW");
  r.setGmt("1602");
  r.setCallsign("VE3ABCDEFGHIJK");
  r.setNumber("0005");
  r.setMultiplier("SCLA");
  r.setNewMult("*");
  EXPECT_EQ(r.Callsign, "VE3ABCDEFGHI");
  EXPECT_EQ(r.bytes(), "0001 20CW1602VE3ABCDEFGHI0005SCLA *");
  EXPECT_EQ(r.bytes().size(), QsoRecord::Size);
}

}  // namespace
}  // namespace kvl::test
