// KVL.SYS: the settings derived from record 1, the record written back, and files of any size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/setup_file.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Fields = std::vector<std::pair<std::size_t, std::string>>;

// Texts at their offsets on a record of zero bytes, as a missing file reads.
SetupRecord RecordWith(const Fields& fields) {
  // The copy has no bounds check, so offset plus text length must stay within the 512 bytes of the
  // record. A text shorter than its field leaves zero bytes behind it, not blanks, and the two
  // read differently in several fields.
  SetupRecord record;
  for (const auto& [offset, text] : fields) std::memcpy(record.bytes.data() + offset, text.data(), text.size());
  return record;
}

// The length is passed explicitly, because a record is full of zero bytes and a plain C string
// would end at the first one.
std::string Bytes(const SetupRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

struct TextCase {
  const char* name;
  std::size_t offset;
  // May be shorter than the field on the record or hold zero bytes of its own; RecordWith copies
  // it by its size.
  std::string field;
  std::string expected;
};

class CallField : public ::testing::TestWithParam<TextCase> {};
class LocationField : public ::testing::TestWithParam<TextCase> {};
class PathField : public ::testing::TestWithParam<TextCase> {};

TEST_P(CallField, StopsAtTheFirstCharacterOfCode46OrLess) {
  // The limit lies between '.' (46), which ends the call, and '/' (47), which stays. Codes have to
  // be compared as unsigned: 0xC4 in a signed char is negative and would end "K6\xC4Z" after two
  // characters.
  const StationSettings s = DeriveSettings(RecordWith({{0, GetParam().field}}));
  EXPECT_EQ(s.stationCall, GetParam().expected);
  EXPECT_EQ(s.FileStem, GetParam().expected.empty() ? "KVL" : GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, CallField,
                         ::testing::Values(TextCase{"SlashStays", 0, "N0CALL/M    ", "N0CALL/M"},
                                           TextCase{"DashEnds", 0, "N0CALL-1    ", "N0CALL"},
                                           TextCase{"BlankEnds", 0, "N0CALL xyz  ", "N0CALL"},
                                           TextCase{"DotEnds", 0, "K6ABC.P", "K6ABC"},
                                           TextCase{"ZeroByteEnds", 0, std::string("K6\0ABC", 6), "K6"},
                                           TextCase{"WholeFieldWithoutAnEnd", 0, "VE3ABCDEFGHI", "VE3ABCDEFGHI"},
                                           TextCase{"CodesAbove127Stay", 0, "K6\xC4Z ", "K6\xC4Z"},
                                           TextCase{"EmptyCallGivesTheStemKVL", 0, "            ", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the call, this field is cut from its end, and zero bytes don't count as blanks. An
// untouched field therefore comes back as five zero bytes, while five blanks come back as an empty
// string.
TEST_P(LocationField, LosesItsTrailingBlanksOnly) {
  EXPECT_EQ(DeriveSettings(RecordWith({{12, GetParam().field}})).location, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, LocationField,
                         ::testing::Values(TextCase{"TrailingBlank", 12, "SCLA ", "SCLA"},
                                           TextCase{"AllBlank", 12, "     ", ""}, TextCase{"State", 12, "CA   ", "CA"},
                                           TextCase{"ZeroBytesAreNotBlanks", 12, "", std::string(5, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first blank ends the path even when more text follows, so "D:\MY LOGS\" gives "D:\MY". A
// path that fills all 20 characters has no end mark and is taken whole, and a zero byte counts as
// a control character, which makes an unset path empty.
TEST_P(PathField, StopsAtTheFirstBlankOrControlCharacter) {
  EXPECT_EQ(DeriveSettings(RecordWith({{45, GetParam().field}})).dataPath, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, PathField,
                         ::testing::Values(TextCase{"TrailingBlanks", 45, "C:\\LOGS\\            ", "C:\\LOGS\\"},
                                           TextCase{"BlankInside", 45, "D:\\MY LOGS\\", "D:\\MY"},
                                           TextCase{"WholeField", 45, "/home/op/contest/lg/", "/home/op/contest/lg/"},
                                           TextCase{"ZeroBytesGiveTheCurrentDirectory", 45, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
  const char* name;
  std::string field;
  std::int16_t speed;
  // Expected ditTicks; the dah is checked as three times this value.
  float dit;
};

class SpeedField : public ::testing::TestWithParam<SpeedCase> {};

// The expected times follow 1.75 - speed / 20: speed 20 gives 0.75, 35 gives 0, and 50 gives
// -0.75, since nothing stops the result at zero. The speed is rounded to a whole number first,
// with halves going to the even neighbour, so 24.5 counts as 24 and gives 0.55, not 0.525.
TEST_P(SpeedField, GivesTheElementTimesOfTheSideTone) {
  const StationSettings s = DeriveSettings(RecordWith({{70, GetParam().field}}));
  EXPECT_EQ(s.cwSpeed, GetParam().speed);
  EXPECT_FLOAT_EQ(s.ditTicks, GetParam().dit);
  EXPECT_FLOAT_EQ(s.dahTicks, 3 * GetParam().dit);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, SpeedField,
                         ::testing::Values(SpeedCase{"Zero", " 0  ", 0, 1.75f}, SpeedCase{"Twenty", " 20 ", 20, 0.75f},
                                           SpeedCase{"ThirtyFive", " 35 ", 35, 0.0f},
                                           SpeedCase{"Fifty", " 50 ", 50, -0.75f},
                                           SpeedCase{"HalfRoundsToEven", "24.5", 24, 0.55f},
                                           SpeedCase{"OtherHalfRoundsUp", "25.5", 26, 0.45f},
                                           SpeedCase{"TextIsZero", "fast", 0, 1.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ToneCase {
  const char* name;
  std::string field;
  double value;  // as read, and written back
  float hz;
};

class SideToneField : public ::testing::TestWithParam<ToneCase> {};

// The replacement applies above zero and below 40: 39.9 becomes 32767, while 40, 0 and -5 pass
// through unchanged. The number as read is kept next to it in sideToneValue, because saving needs
// it.
TEST_P(SideToneField, BelowFortyHertzBecomes32767) {
  const StationSettings s = DeriveSettings(RecordWith({{74, GetParam().field}}));
  EXPECT_DOUBLE_EQ(s.sideToneValue, GetParam().value);
  EXPECT_FLOAT_EQ(s.SideToneHz, GetParam().hz);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, SideToneField,
                         ::testing::Values(ToneCase{"EightHundred", " 800  ", 800, 800},
                                           ToneCase{"Twenty", " 20   ", 20, 32767}, ToneCase{"Blank", "      ", 0, 0},
                                           ToneCase{"Forty", " 40", 40, 40},
                                           ToneCase{"JustBelowForty", " 39.9", 39.9, 32767},
                                           ToneCase{"Negative", "-5", -5, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
  const char* name;
  // The texts for offsets 36, 39 and 43, which are three, two and two characters wide.
  std::string fg, mult, log;
  std::int16_t foreground, heading;
};

class Colors : public ::testing::TestWithParam<ColorCase> {};

// Two rules are at work. A foreground of 0 with a multiplier background of 0 becomes 15, and with
// any other background here it stays 0. The log heading is 15, except that foreground 7 on log
// background 0 gives 7. The score background is fixed at 3, so a read that slips into a
// neighbouring field shows up.
TEST_P(Colors, FollowTheHeadingAndZeroOnZeroRules) {
  const StationSettings s =
      DeriveSettings(RecordWith({{36, GetParam().fg}, {39, GetParam().mult}, {41, " 3"}, {43, GetParam().log}}));
  EXPECT_EQ(s.foreground, GetParam().foreground);
  EXPECT_EQ(s.logHeadingColor, GetParam().heading);
  EXPECT_EQ(s.scoreBackground, 3);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, Colors,
                         ::testing::Values(ColorCase{"ZeroOnZeroBecomes15", " 0 ", " 0", " 1", 15, 15},
                                           ColorCase{"ZeroOnBlueStays", " 0 ", " 1", " 0", 0, 15},
                                           ColorCase{"WhiteOnBlackLogHasAWhiteHeading", " 7 ", " 1", " 0", 7, 7},
                                           ColorCase{"WhiteOnBlueLogHasABrightHeading", " 7 ", " 1", " 1", 7, 15},
                                           ColorCase{"BrightWhite", " 15", " 0", " 0", 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  std::string field;
  std::int16_t value;
};

class GmtOffsetField : public ::testing::TestWithParam<NumberCase> {};

// Reading stops at the first character that can't belong to the number, so "12x" is 12 and "abc"
// is 0. Halves go to the even neighbour on both sides of zero: "2.5" gives 2 and "-.5" gives 0.
TEST_P(GmtOffsetField, ReadsTheLeadingNumber) {
  EXPECT_EQ(DeriveSettings(RecordWith({{65, GetParam().field}})).gmtOffset, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, GmtOffsetField,
                         ::testing::Values(NumberCase{"Positive", " 7 ", 7}, NumberCase{"Negative", "-8 ", -8},
                                           NumberCase{"PlusSign", "+3", 3}, NumberCase{"TrailingText", "12x", 12},
                                           NumberCase{"Text", "abc", 0}, NumberCase{"HalfToEven", "2.5", 2},
                                           NumberCase{"NegativeHalfToEven", "-.5", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero bytes end the call and the path at once, so those are empty, but location, class, date and
// time keep their full width of zero bytes. The foreground is 15 and not 0, because 0 on 0
// triggers the color rule.
TEST(SetupFile, AnAllZeroRecordGivesTheDefaultsOfAMissingFile) {
  const StationSettings s = DeriveSettings(SetupRecord{});
  EXPECT_EQ(s.stationCall, "");
  EXPECT_EQ(s.FileStem, "KVL");
  EXPECT_EQ(s.location, std::string(5, '\0'));
  EXPECT_EQ(s.entryClass, std::string(2, '\0'));
  EXPECT_EQ(s.startDate, std::string(8, '\0'));
  EXPECT_EQ(s.startTime, std::string(4, '\0'));
  EXPECT_EQ(s.foreground, 15);
  EXPECT_EQ(s.multBackground, 0);
  EXPECT_EQ(s.scoreBackground, 0);
  EXPECT_EQ(s.logBackground, 0);
  EXPECT_EQ(s.logHeadingColor, 15);
  EXPECT_EQ(s.dataPath, "");
  EXPECT_EQ(s.cwSpeed, 0);
  EXPECT_EQ(s.cwPort, 0);
  EXPECT_EQ(s.gmtOffset, 0);
  EXPECT_EQ(s.SideToneHz, 0);
  EXPECT_FLOAT_EQ(s.ditTicks, 1.75f);
}

// Sets what is stored on the record, plus SideToneHz. FileStem, the heading color and the tick
// times are left alone, as DeriveSettings works them out when the record is read again.
StationSettings TypicalSettings() {
  StationSettings s;
  s.stationCall = "K6ABC";
  s.location = "SCLA";
  s.entryClass = "SO";
  s.startDate = "10/03/26";
  s.startTime = "1600";
  s.foreground = 7;
  s.multBackground = 1;
  s.scoreBackground = 2;
  s.logBackground = 0;
  s.dataPath = "C:\\LOGS\\";
  s.gmtOffset = -8;
  s.cwPort = 1;
  s.cwSpeed = 25;
  s.sideToneValue = 800;
  s.SideToneHz = 800;
  return s;
}

// The pieces add up to 80 bytes, followed by 432 zero bytes to make 512. Texts are padded with
// blanks on the right. Numbers start with a blank where a minus sign would stand, so 25 becomes "
// 25 " and -8 becomes "-8 ". The " 10  " at offset 31 comes from none of the settings given here.
TEST(SetupFile, TheSavedRecordHasEveryFieldAtItsOffsetInItsTextForm) {
  const std::string expected = std::string("K6ABC       ") + "SCLA " + "SO" + "10/03/26" + "1600" + " 10  " + " 7 " +
                               " 1" + " 2" + " 0" + "C:\\LOGS\\            " + "-8 " + " 1" + " 25 " + " 800  " +
                               std::string(432, '\0');
  EXPECT_EQ(Bytes(BuildSetupRecord(TypicalSettings())), expected);
}

// Writing SideToneHz instead would turn a stored 20 into 32767 on the first save and lose the
// operator's number. The second half changes sideToneValue alone and finds 39.5 on the record,
// which proves which of the two is written.
TEST(SetupFile, TheSideToneIsSavedAsItWasReadNotAsTheRuleMadeIt) {
  StationSettings s = DeriveSettings(RecordWith({{74, " 20"}}));
  ASSERT_EQ(s.SideToneHz, 32767);
  EXPECT_EQ(Bytes(BuildSetupRecord(s)).substr(74, 6), " 20   ");
  s.sideToneValue = 39.5;
  EXPECT_EQ(Bytes(BuildSetupRecord(s)).substr(74, 6), " 39.5 ");
}

// The four texts come back at full width (5 + 2 + 8 + 4 = 19 bytes), so no blanks are added to
// them. The record still isn't the same as before: the foreground is saved after its rule, as 15,
// and the other colors become the text " 0".
TEST(SetupFile, TheZeroBytesOfAMissingFileAreWrittenBackAsTheyWere) {
  const std::string saved = Bytes(BuildSetupRecord(DeriveSettings(SetupRecord{})));
  EXPECT_EQ(saved.substr(12, 19), std::string(19, '\0')) << "location, class, date and time as read";
  EXPECT_EQ(saved.substr(31, 5), " 10  ");
  EXPECT_EQ(saved.substr(36, 9), " 15 0 0 0");
}

// A number one digit too wide for its field with the blank keeps its digits instead.
TEST(SetupFile, EveryNumberAFieldCanHoldReadsBackTheSame) {
  // Each text fills its field to the last character, so " 999" with its blank would need four
  // places where there are three. The values also avoid the rules that change a number: the
  // foreground isn't 0 and the side tone isn't below 40.
  const SetupRecord original = RecordWith({{65, "999"}, {68, "99"}, {70, "9999"}, {74, "999999"}, {36, "-99"}});
  const StationSettings first = DeriveSettings(original);
  const StationSettings again = DeriveSettings(BuildSetupRecord(first));
  EXPECT_EQ(again.gmtOffset, 999);
  EXPECT_EQ(again.cwPort, 99);
  EXPECT_EQ(again.cwSpeed, 9999);
  EXPECT_EQ(again.sideToneValue, 999999);
  EXPECT_EQ(again.foreground, -99);
}

// The blanks that saving adds have to be the ones that reading takes off again. The heading color
// was never set in TypicalSettings; the 7 is derived from foreground 7 on log background 0.
TEST(SetupFile, TypicalSettingsSurviveSavingAndReading) {
  const StationSettings again = DeriveSettings(BuildSetupRecord(TypicalSettings()));
  const StationSettings typical = TypicalSettings();
  EXPECT_EQ(again.stationCall, typical.stationCall);
  EXPECT_EQ(again.location, typical.location);
  EXPECT_EQ(again.entryClass, typical.entryClass);
  EXPECT_EQ(again.dataPath, typical.dataPath);
  EXPECT_EQ(again.gmtOffset, typical.gmtOffset);
  EXPECT_EQ(again.cwSpeed, typical.cwSpeed);
  EXPECT_EQ(again.logHeadingColor, 7);
}

// Assigning cwSpeed or a color doesn't update what depends on it, so code that changes settings in
// memory has to call these two functions afterwards. Speed 30 gives 1.75 - 1.5 = 0.25 for the dit
// and three times that for the dah.
TEST(SetupFile, ComputeCwTicksAndApplyColorRulesFollowTheChangedSettings) {
  StationSettings s = TypicalSettings();
  s.cwSpeed = 30;
  ComputeCwTicks(s);
  EXPECT_FLOAT_EQ(s.ditTicks, 0.25f);
  EXPECT_FLOAT_EQ(s.dahTicks, 0.75f);
  s.foreground = 0;
  s.multBackground = 0;
  s.logBackground = 0;
  ApplyColorRules(s);
  EXPECT_EQ(s.foreground, 15);
  EXPECT_EQ(s.logHeadingColor, 15);
}

// The order of the members matters: file is initialized from dir, and setup, declared last, is
// destroyed before the directory its file lies in.
class SetupFileOnDisk : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir / "KVL.SYS";
  SetupFile setup;
};

// Opening creates the file but writes no record to it; the 512 zeros are supplied by the read.
TEST_F(SetupFileOnDisk, AMissingFileIsCreatedEmptyAndReadsAsZeros) {
  ASSERT_TRUE(setup.open(file).ok());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(Bytes(setup.readRecord()), std::string(512, '\0'));
}

// The file is compared while setup still has it open, so a write must have reached the disk by the
// time writeRecord returns. Comparing the whole file also shows that the second write didn't
// append, which would have left 1024 bytes.
TEST_F(SetupFileOnDisk, WritingReplacesRecordOneInPlace) {
  ASSERT_TRUE(setup.open(file).ok());
  ASSERT_TRUE(setup.writeRecord(BuildSetupRecord(TypicalSettings())).ok());
  StationSettings changed = TypicalSettings();
  changed.stationCall = "W1AW";
  ASSERT_TRUE(setup.writeRecord(BuildSetupRecord(changed)).ok());
  EXPECT_EQ(ReadFileBytes(file), Bytes(BuildSetupRecord(changed)));
  EXPECT_EQ(DeriveSettings(setup.readRecord()).stationCall, "W1AW");
}

struct FileCase {
  const char* name;
  std::string contents;
};

class SetupFileOfAnySize : public SetupFileOnDisk, public ::testing::WithParamInterface<FileCase> {};

// The seed is fixed, so each run tests the same bytes and a failure can be repeated. The unsigned
// arithmetic wraps by definition, and the byte is taken from bit 16 upwards because the low bits
// of such a generator repeat after a short cycle.
std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 2024;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

// substr stops at the end of a short text and resize fills it up with zeros, so one expectation
// serves files below, at and above 512 bytes. For arbitrary bytes only the lengths of the call and
// the path can be promised: at most their field widths, 12 and 20.
TEST_P(SetupFileOfAnySize, ReadsItsFirst512BytesWithZerosForTheRest) {
  WriteFileBytes(file, GetParam().contents);
  ASSERT_TRUE(setup.open(file).ok());
  const SetupRecord record = setup.readRecord();
  std::string expected = GetParam().contents.substr(0, 512);
  expected.resize(512, '\0');
  EXPECT_EQ(Bytes(record), expected);
  const StationSettings s = DeriveSettings(record);
  EXPECT_LE(s.stationCall.size(), 12u);
  EXPECT_LE(s.dataPath.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(SetupFile, SetupFileOfAnySize,
                         ::testing::Values(FileCase{"Short", "N0CALL/M    SCLA SO"}, FileCase{"Long", RandomBytes(600)},
                                           FileCase{"Random", RandomBytes(512)}, FileCase{"OneByte", "K"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text is 19 bytes long and ends exactly where the class field does, so the start date is the
// first field to lie wholly past the end of the file.
TEST_F(SetupFileOnDisk, AShortFileReadsItsCallAndZerosAfterIt) {
  WriteFileBytes(file, "N0CALL/M    SCLA SO");
  ASSERT_TRUE(setup.open(file).ok());
  const StationSettings s = DeriveSettings(setup.readRecord());
  EXPECT_EQ(s.stationCall, "N0CALL/M");
  EXPECT_EQ(s.location, "SCLA");
  EXPECT_EQ(s.entryClass, "SO");
  EXPECT_EQ(s.startDate, std::string(8, '\0'));
}

// Opening can create a file but not the directory above it. After the failure the object can still
// be used: reads give zeros, and writes report an error of their own.
TEST_F(SetupFileOnDisk, AFileThatCannotBeOpenedSaysSoAndReadsAsZeros) {
  const Status status = setup.open(dir / "missing-dir" / "KVL.SYS");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("KVL.SYS"), std::string::npos);
  EXPECT_EQ(Bytes(setup.readRecord()), std::string(512, '\0'));
  EXPECT_FALSE(setup.writeRecord(SetupRecord{}).ok());
}

}  // namespace
}  // namespace kvl::test
