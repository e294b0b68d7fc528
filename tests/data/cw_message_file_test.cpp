// CWKEYS.INI: which lines become messages for F5..F12, and files that are missing or odd.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cw_message_file.h"
#include "support/fifo_in_place.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

struct MessageCase {
  const char* name;
  std::string contents;
  std::array<std::string, 8> texts;  // F5..F12
};

class CwMessageFile : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CwMessageFile, TakesTheTextAfterTheFirstColonForTheEightKeys) {
  TempDir dir;
  WriteFileBytes(dir / "CWKEYS.INI", GetParam().contents);
  CwMessageTexts texts;
  ReadCwMessageFile(dir / "CWKEYS.INI", texts);
  EXPECT_EQ(texts.text, GetParam().texts);
  for (std::size_t i = 0; i < texts.text.size(); ++i) {
    EXPECT_EQ(texts.label[i], texts.text[i].empty() ? "" : texts.text[i] + "      ") << "F" << i + 5;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CwMessageFile, CwMessageFile,
    ::testing::Values(
        MessageCase{"TwoKeysWithCrLf", "F5:TEST\r\nF6:5NN CA\r\n", {"TEST", "5NN CA"}},
        MessageCase{"LineFeedOnly", "F5:TEST\nF12:QRZ?\n", {"TEST", "", "", "", "", "", "", "QRZ?"}},
        MessageCase{"LastLineWithoutAnEnd", "F10:TU", {"", "", "", "", "", "TU"}},
        MessageCase{"EmptyTextIsSkipped", "F7:\r\nF8:A:B\r\n", {"", "", "", "A:B"}},
        MessageCase{"LineWithoutAColonIsSkipped", "F5 TEST\r\nF6:OK\r\n", {"", "OK"}},
        MessageCase{"TheLaterLineWins", "F9:FIRST\r\nF9:SECOND\r\n", {"", "", "", "", "SECOND"}},
        MessageCase{"AnEmptyTextNeverClears", "F9:KEEP\r\nF9:\r\n", {"", "", "", "", "KEEP"}},
        MessageCase{"BlanksAndCaseStayAsWritten", "F11: cq test  \r\n", {"", "", "", "", "", "", " cq test  "}},
        MessageCase{"OtherKeysAreSkipped", "F1:NO\r\nF13:NO\r\nf5:NO\r\nF5 :NO\r\n F6:NO\r\nX:NO\r\n:NO\r\n", {}},
        MessageCase{"EmptyFile", "", {}},
        MessageCase{
            "BinaryBytes", std::string("F5:\x01\x02\xFF\0ok\r\n\0\0\0F6:B", 18), {std::string("\x01\x02\xFF\0ok", 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CwMessageFileMissing, LeavesEveryTextEmpty) {
  TempDir dir;
  CwMessageTexts texts;
  ReadCwMessageFile(dir / "CWKEYS.INI", texts);
  EXPECT_EQ(texts.text, (std::array<std::string, 8>{}));
  EXPECT_EQ(texts.forKey(5), "");
}

TEST(CwMessageFileMissing, ADirectoryInItsPlaceIsPassedOver) {
  TempDir dir;
  std::filesystem::create_directory(dir / "CWKEYS.INI");
  CwMessageTexts texts;
  texts.text[0] = "BEFORE";
  ReadCwMessageFile(dir / "CWKEYS.INI", texts);
  EXPECT_EQ(texts.text[0], "BEFORE");
}

TEST(CwMessageFileMissing, AFifoInItsPlaceIsPassedOverWithoutWaitingForAWriter) {
  TempDir dir;
  CwMessageTexts texts;
  texts.text[0] = "BEFORE";
  EXPECT_TRUE(ReturnsWithoutAWriter(dir / "CWKEYS.INI", [&] { ReadCwMessageFile(dir / "CWKEYS.INI", texts); }));
  EXPECT_EQ(texts.text[0], "BEFORE");
}

TEST(CwMessageTexts, ForKeyCountsFromF5) {
  CwMessageTexts texts;
  texts.text[0] = "five";
  texts.text[7] = "twelve";
  EXPECT_EQ(texts.forKey(5), "five");
  EXPECT_EQ(texts.forKey(12), "twelve");
}

TEST(CwMessageFileOwnKeys, TakesF1ToF4TuAndB4BesideTheLaterKeys) {
  TempDir dir;
  WriteFileBytes(dir / "CWKEYS.INI",
                 "F1:CQ MQP %mycall%\r\nF4:%call% 5NN %myloc%\r\nTU:TU EE\r\nB4:DUPE\r\n"
                 "tu:NO\r\nB4 :NO\r\nF3:\r\nF5:TEST\r\n");
  CwMessageTexts texts;
  EXPECT_TRUE(ReadCwMessageFile(dir / "CWKEYS.INI", texts).empty());
  EXPECT_EQ(texts.firstKeys, (std::array<std::string, 4>{"CQ MQP %mycall%", "", "", "%call% 5NN %myloc%"}));
  EXPECT_EQ(texts.thanks, "TU EE");
  EXPECT_EQ(texts.workedBefore, "DUPE");
  EXPECT_EQ(texts.text[0], "TEST");
  EXPECT_EQ(texts.label[0], "TEST      ");
}

// Before, a text naming a field the program does not know went out as written, percent signs
// and all, and the operator learnt of it only on the air.
TEST(CwMessageFileOwnKeys, ATextNamingAnUnknownFieldIsPassedOverAndNamedWithItsLine) {
  TempDir dir;
  WriteFileBytes(dir / "CWKEYS.INI",
                 "F5:CQ %MYCALL% %%\r\nF6:%rst% TU\r\nTU:TU %mycall% %qth%\r\nF7:50% OFF\r\nF8:%NR% %Rnr% %rloc%\r\n");
  CwMessageTexts texts;
  texts.text[1] = "BEFORE";
  const std::vector<std::string> notices = ReadCwMessageFile(dir / "CWKEYS.INI", texts);
  EXPECT_EQ(notices, (std::vector<std::string>{"CWKEYS.INI line 2: F6 names the unknown field %rst%",
                                               "CWKEYS.INI line 3: TU names the unknown field %qth%"}));
  EXPECT_EQ(texts.text[0], "CQ %MYCALL% %%") << "fields are named in any case";
  EXPECT_EQ(texts.text[1], "BEFORE") << "the line with the unknown field is not taken";
  EXPECT_EQ(texts.thanks, "");
  EXPECT_EQ(texts.text[2], "50% OFF") << "a lone percent sign opens no field";
  EXPECT_EQ(texts.text[3], "%NR% %Rnr% %rloc%");
}

}  // namespace
}  // namespace kvl::test
