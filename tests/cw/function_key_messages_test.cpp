// The texts F1..F12 send and the CW key-bar labels, with the stored texts read from a
// real CWKEYS.INI.
#include "cw/function_key_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/cw_message_file.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Passes the content through a file on disk, so the tests cover the reading of stored texts along
// with the composing.
CwMessageTexts ReadTexts(const std::string& fileContent) {
  TempDir dir;
  WriteFileBytes(dir / "CWKEYS.INI", fileContent);
  CwMessageTexts texts;
  ReadCwMessageFile(dir / "CWKEYS.INI", texts);
  return texts;
}

// Spaces and case have to survive the reading: F12 is sent as " TU 73 " with both outer spaces,
// and F10 stays in lower case. F7, F9 and F11 have no line here and are expected to send nothing.
const std::string StoredTexts = "F5:TEST\r\nF6:5NN CA\r\nF8:ABCDEFGHIJ\r\nF10:agn pse\r\nF12: TU 73 \r\n";

struct MessageCase {
  int key;
  std::string stationCall;
  std::string call;
  int nextSeq;
  std::string expected;
};

// F1 to F4 have no stored line here, so these rows pin their built-in texts. An empty call or
// station call leaves the rest of the text as it is, spaces included: F2 without a call gives " DE
// N6ABC".
TEST(FunctionKeyMessagesTest, ComposesTheTextOfEveryKey) {
  const CwMessageTexts texts = ReadTexts(StoredTexts);
  const std::vector<MessageCase> cases = {
      {1, "N6ABC", "W1AW", 42, "KVL DE N6ABC"},
      {1, "", "W1AW", 42, "KVL DE "},
      {2, "N6ABC", "W1AW", 42, "W1AW DE N6ABC"},
      {2, "N6ABC", "", 42, " DE N6ABC"},
      {3, "N6ABC", "W1AW", 42, "N6ABC"},
      {3, "", "W1AW", 42, ""},
      {4, "N6ABC", "N0CALL", 42, "N0CALL NR  42  SCLA"},
      {4, "N6ABC", "", 1, " NR  1  SCLA"},
      {4, "N6ABC", "W1AW", 1234, "W1AW NR  1234  SCLA"},
      {5, "N6ABC", "W1AW", 42, "TEST"},
      {6, "N6ABC", "W1AW", 42, "5NN CA"},
      {7, "N6ABC", "W1AW", 42, ""},
      {8, "N6ABC", "W1AW", 42, "ABCDEFGHIJ"},
      {9, "N6ABC", "W1AW", 42, ""},
      {10, "N6ABC", "W1AW", 42, "agn pse"},
      {11, "N6ABC", "W1AW", 42, ""},
      {12, "N6ABC", "W1AW", 42, " TU 73 "},
  };
  for (const MessageCase& c : cases) {
    // The last two fields stay empty because none of these texts uses them; they are what %rnr%
    // and %rloc% insert.
    const MessageContext context{c.stationCall, c.call, c.nextSeq, "SCLA", "", ""};
    // The result of MessageKeyOfFunctionKey is dereferenced unchecked, so a row may only use a key
    // number it maps.
    EXPECT_EQ(MessageText(*MessageKeyOfFunctionKey(c.key), context, texts), c.expected)
        << "F" << c.key << " station '" << c.stationCall << "' call '" << c.call << "'";
  }
}

TEST(FunctionKeyMessagesTest, LabelsShowTheFixedKeysAndTheStartOfF5ToF8) {
  const CwMessageTexts texts = ReadTexts("F5:ABC\r\nF6:5NN CA\r\nF8:ABCDEFGHIJ\r\nF10:AGN\r\n");
  // A stored text is fitted to six characters: "ABC" is padded with three spaces and "ABCDEFGHIJ"
  // is cut to "ABCDEF". F7 has no text and gets no padding either.
  const std::array<std::string, 8> expected = {
      "F1=CQ de", "F2=.de..", "F3=Call", "F4=Exchg", "F5=ABC   ", "F6=5NN CA", "F7=", "F8=ABCDEF",
  };
  EXPECT_EQ(CwKeyBarLabels(texts), expected);
}

TEST(FunctionKeyMessagesTest, FillsTheFieldsOfTheOperatorsTexts) {
  const CwMessageTexts own = ReadTexts(
      "F1:CQ MQP %MYCALL% TEST\r\nF2:%call%\r\nF4:%call% 5NN %nr% %myloc%\r\nF5:%rnr% %rloc% 100%%\r\n"
      "TU:TU EE\r\nB4:%call% WKD B4\r\n");
  const CwMessageTexts none = ReadTexts("F5:TEST\r\n");
  struct Case {
    MessageKey key;
    // A reference, so both sets of texts must be declared before the rows and outlive them.
    const CwMessageTexts& texts;
    std::string expected;
  };
  // A stored text replaces the built-in one key by key: F3 has no line in `own` and still sends
  // the station call. A doubled percent sign comes out as one, so "100%%" is sent as "100%".
  const std::vector<Case> cases = {
      {MessageKey::F1, own, "CQ MQP N6ABC TEST"},
      {MessageKey::F2, own, "W1AW"},
      {MessageKey::F3, own, "N6ABC"},
      {MessageKey::F4, own, "W1AW 5NN 42 SCLA"},
      {MessageKey::F5, own, "0017 MARI 100%"},
      {MessageKey::Tu, own, "TU EE"},
      {MessageKey::B4, own, "W1AW WKD B4"},
      {MessageKey::F1, none, "KVL DE N6ABC"},
      {MessageKey::F4, none, "W1AW NR  42  SCLA"},
      {MessageKey::Tu, none, "TU N6ABC"},
      {MessageKey::B4, none, "QSO B4"},
  };
  for (const Case& c : cases) {
    // The received number is given as text and keeps its leading zeros as "0017", while the own
    // number 42 is written without padding.
    const MessageContext context{"N6ABC", "W1AW", 42, "SCLA", "0017", "MARI"};
    EXPECT_EQ(MessageText(c.key, context, c.texts), c.expected) << "key " << static_cast<int>(c.key);
  }
}

}  // namespace
}  // namespace kvl::test
