// KVL.DAT byte for byte: record offsets, little-endian values, zeros where nothing is kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "child_process.h"
#include "data/totals_file.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// 94 records of 8 bytes, 752 in all.
constexpr std::size_t FileSize = 94 * 8;

// Records are numbered from 1, so record 94 starts at byte 744. The text must reach at least to
// the start of the record, or substr throws.
std::string Record(const std::string& bytes, int record) {
  return bytes.substr(static_cast<std::size_t>(record - 1) * 8, 8);
}

// Builds a record as it should lie on disk: the value in the first four bytes, lowest byte first,
// then four zero bytes. 0x1234 gives 34 12 00 00 and four zeros.
std::string ValueBytes(std::uint32_t value) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

class TotalsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(totals.open(file).ok()); }
  std::string bytes() const { return ReadFileBytes(file); }
  // Closes the file before replacing its contents, so the next open starts from the new bytes. A
  // failed ASSERT here leaves this helper only, and the calling test goes on.
  void reopenWith(const std::string& contents) {
    totals.close();
    WriteFileBytes(file, contents);
    ASSERT_TRUE(totals.open(file).ok());
  }

  TempDir dir;
  std::filesystem::path file = dir / "KVL.DAT";
  TotalsFile totals;
};

TEST_F(TotalsFileTest, AMissingFileIsCreatedEmpty) {
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(totals.isEmpty());
  EXPECT_TRUE(totals.isOpen());
  EXPECT_EQ(totals.readValue(1), 0);
  EXPECT_EQ(totals.readAll(), TotalsSnapshot{});
}

// Empty refers to the length of the file, not to its counters: 752 zero bytes are no longer empty,
// though they read the same as a missing file.
TEST_F(TotalsFileTest, WriteAllOfZerosGivesExactly94RecordsOfZeroBytes) {
  ASSERT_TRUE(totals.writeAll(TotalsSnapshot{}).ok());
  EXPECT_FALSE(totals.isEmpty());
  EXPECT_TRUE(bytes() == std::string(FileSize, '\0'));
}

// The map is 1 to 58 for multipliers, 59 to 77 unused, 78 to 85 for mode 1 on bands 1 to 8, 86 to
// 93 for mode 2, and 94 for the last number. Nearly every counter gets a value of its own, so
// swapped records are noticed, and the negative ones show that the sign fills all 32 bits.
TEST_F(TotalsFileTest, WriteAllPutsEveryCounterInItsRecordAndZerosInTheUnusedOnes) {
  TotalsSnapshot snapshot;
  for (int n = 1; n <= 58; ++n) snapshot.multWorked[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(n);
  for (int band = 1; band <= 8; ++band) {
    snapshot.bandModeCount[static_cast<std::size_t>(band)][1] = static_cast<std::int16_t>(100 + band);
    snapshot.bandModeCount[static_cast<std::size_t>(band)][2] = static_cast<std::int16_t>(-band);
  }
  snapshot.lastSeq = 9999;
  ASSERT_TRUE(totals.writeAll(snapshot).ok());

  const std::string written = bytes();
  ASSERT_EQ(written.size(), FileSize);
  EXPECT_EQ(Record(written, 1), ValueBytes(1));
  EXPECT_EQ(Record(written, 58), ValueBytes(58));
  for (int unused = 59; unused <= 77; ++unused) EXPECT_EQ(Record(written, unused), std::string(8, '\0')) << unused;
  EXPECT_EQ(Record(written, 78), ValueBytes(101)) << "CW on 160";
  EXPECT_EQ(Record(written, 85), ValueBytes(108)) << "CW on 2";
  EXPECT_EQ(Record(written, 86), ValueBytes(0xFFFFFFFF)) << "-1 widened with its sign";
  EXPECT_EQ(Record(written, 94), ValueBytes(9999));
  EXPECT_EQ(totals.readAll(), snapshot);
}

// A station's shared log counts past 16 bits in memory; its records keep the file's range.
TEST_F(TotalsFileTest, WriteAllKeepsAStationsCountsPast16BitsAtTheRecordsLimit) {
  // 39996 and 99990 fit in the snapshot but are cut to 32767 on the way to disk, while 32767
  // itself passes unchanged. A snapshot with such counts therefore doesn't read back equal.
  TotalsSnapshot snapshot;
  snapshot.multWorked[33] = 39996;
  snapshot.bandModeCount[4][1] = 32767;
  snapshot.bandModeCount[4][2] = 99990;
  ASSERT_TRUE(totals.writeAll(snapshot).ok());
  const std::string written = bytes();
  EXPECT_EQ(Record(written, 33), ValueBytes(32767));
  EXPECT_EQ(Record(written, 81), ValueBytes(32767)) << "CW on 20";
  EXPECT_EQ(Record(written, 89), ValueBytes(32767)) << "phone on 20";
}

// Band 4 in mode 1 is record 81. Changing single records of a complete file leaves its length as
// it was.
TEST_F(TotalsFileTest, TheFirstQsoOnAFreshFileLeavesRecord94AtOne) {
  ASSERT_TRUE(totals.writeAll(TotalsSnapshot{}).ok());
  ASSERT_TRUE(totals.increment(TotalsFile::BandModeRecord(4, 1)).ok());
  ASSERT_TRUE(totals.writeValue(TotalsFile::LastSeqRecord, 1).ok());
  const std::string written = bytes();
  EXPECT_EQ(Record(written, 94), ValueBytes(1));
  EXPECT_EQ(Record(written, 81), ValueBytes(1)) << "20 m CW is record 77 + 4";
  EXPECT_EQ(written.size(), FileSize);
}

// The arguments are the multiplier, the band and mode record, and the new last number. Multiplier
// 0 means none, so the second call changes two records, not three. After both calls the last
// number is 11, the one given last.
TEST_F(TotalsFileTest, CountingAQsoChangesItsThreeRecordsOnDiskAndNothingElse) {
  TotalsSnapshot before;
  before.multWorked[43] = 2;
  before.bandModeCount[4][1] = 7;
  before.lastSeq = 9;
  ASSERT_TRUE(totals.writeAll(before).ok());
  ASSERT_TRUE(totals.countQso(43, TotalsFile::BandModeRecord(4, 1), 10).ok());
  ASSERT_TRUE(totals.countQso(0, TotalsFile::BandModeRecord(2, 2), 11).ok()) << "no multiplier";

  TotalsSnapshot expected = before;
  expected.multWorked[43] = 3;
  expected.bandModeCount[4][1] = 8;
  expected.bandModeCount[2][2] = 1;
  expected.lastSeq = 11;
  EXPECT_EQ(totals.readAll(), expected);
  EXPECT_EQ(bytes().size(), FileSize);
}

struct ChangeCase {
  const char* name;
  std::uint32_t stored;  // the 32 bits in the record before the change
  bool increment;
  std::int16_t after;
};

class ChangeOnDisk : public TotalsFileTest, public ::testing::WithParamInterface<ChangeCase> {};

// The file holds two records and the change is made to the second, so a wrong offset would show in
// the first. The expected value is widened through a signed 32-bit type, as the record stores it.
TEST_P(ChangeOnDisk, ReadsTheRecordChangesItAndWritesItBack) {
  reopenWith(std::string(8, '\0') + ValueBytes(GetParam().stored));
  ASSERT_TRUE((GetParam().increment ? totals.increment(2) : totals.decrement(2)).ok());
  EXPECT_EQ(totals.readValue(2), GetParam().after);
  EXPECT_EQ(Record(bytes(), 2), ValueBytes(static_cast<std::uint32_t>(static_cast<std::int32_t>(GetParam().after))));
  EXPECT_EQ(Record(bytes(), 1), std::string(8, '\0')) << "the record before is untouched";
}

// The stored 32 bits are brought into the 16-bit range before the step is taken: 70000 becomes
// 32767 and then 32766, not 69999. A decrement never goes below zero and also lifts a negative
// value to it, so 0xFFFFFFF0, which is -16, gives 0.
INSTANTIATE_TEST_SUITE_P(TotalsFile, ChangeOnDisk,
                         ::testing::Values(ChangeCase{"IncrementFromZero", 0, true, 1},
                                           ChangeCase{"Increment", 41, true, 42},
                                           ChangeCase{"IncrementStopsAtTheTop", 32767, true, 32767},
                                           ChangeCase{"Decrement", 42, false, 41},
                                           ChangeCase{"DecrementAtZeroStaysZero", 0, false, 0},
                                           ChangeCase{"DecrementOfANegativeValueGivesZero", 0xFFFFFFF0, false, 0},
                                           ChangeCase{"ValueAbove16BitsIsClampedFirst", 70000, false, 32766}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is still empty here, so record 94 reads as 0 and is written as 1. The write beyond the
// end has to leave zeros in the 744 bytes before it, or the other counters would start with
// garbage.
TEST_F(TotalsFileTest, IncrementPastTheEndOfAShortFileStartsFromZero) {
  ASSERT_TRUE(totals.increment(TotalsFile::LastSeqRecord).ok());
  const std::string written = bytes();
  ASSERT_EQ(written.size(), FileSize);
  EXPECT_EQ(Record(written, 94), ValueBytes(1));
  EXPECT_EQ(written.substr(0, 93 * 8), std::string(93 * 8, '\0'));
}

struct ReadCase {
  const char* name;
  std::string contents;
  int record;
  std::int16_t value;
};

class ReadValue : public TotalsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValue, ReadsWhatIsThereAndNeverMore) {
  reopenWith(GetParam().contents);
  EXPECT_EQ(totals.readValue(GetParam().record), GetParam().value);
}

// A record cut off after two bytes is completed with zeros, so 09 01 reads as 0x0109. In the last
// case the file does contain a record 95, full of ones, yet it reads as 0 because the map ends at
// 94.
INSTANTIATE_TEST_SUITE_P(
    TotalsFile, ReadValue,
    ::testing::Values(ReadCase{"LittleEndian", std::string("\x34\x12\0\0\0\0\0\0", 8), 1, 0x1234},
                      ReadCase{"NegativeValue", ValueBytes(0xFFFFFFFE), 1, -2},
                      ReadCase{"ReservedBytesAreNotRead", std::string("\x05\0\0\0\xFF\xFF\xFF\xFF", 8), 1, 5},
                      ReadCase{"PastTheEndReadsZero", ValueBytes(7), 2, 0},
                      ReadCase{"APartRecordAtTheEndReadsAsFarAsItGoes", std::string(8, '\0') + "\x09\x01", 2, 0x0109},
                      ReadCase{"AboveTheRangeIsClamped", ValueBytes(100000), 1, 32767},
                      ReadCase{"BelowTheRangeIsClamped", ValueBytes(static_cast<std::uint32_t>(-100000)), 1, -32768},
                      ReadCase{"RecordZeroIsNoRecord", ValueBytes(7), 0, 0},
                      ReadCase{"RecordsBeyondTheMapAreNotRead", std::string(95 * 8, '\x01'), 95, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TotalsFileTest, ReadAllOfAShortFileFillsTheMissingRecordsWithZero) {
  reopenWith(ValueBytes(3) + ValueBytes(4));
  const TotalsSnapshot read = totals.readAll();
  EXPECT_EQ(read.multWorked[1], 3);
  EXPECT_EQ(read.multWorked[2], 4);
  EXPECT_EQ(read.multWorked[3], 0);
  EXPECT_EQ(read.lastSeq, 0);
}

// A refused write must not touch the file, which is why it is still empty afterwards.
TEST_F(TotalsFileTest, WritesOutsideTheRecordMapAreRefused) {
  EXPECT_FALSE(totals.writeValue(0, 1).ok());
  EXPECT_FALSE(totals.increment(95).ok());
  EXPECT_TRUE(totals.isEmpty());
}

TEST(TotalsFileFailure, AFileThatCannotBeOpenedOrWrittenSaysWhichAndWhy) {
  TempDir dir;
  TotalsFile totals;
  const Status missingDir = totals.open(dir / "nowhere" / "KVL.DAT");
  EXPECT_FALSE(missingDir.ok());
  EXPECT_NE(missingDir.message().find((dir / "nowhere" / "KVL.DAT").string()), std::string::npos);
  EXPECT_FALSE(totals.isOpen());
  EXPECT_FALSE(totals.increment(1).ok());

  const std::filesystem::path file = dir / "KVL.DAT";
  // The size limit and the signal setting apply to the whole process, so they are changed in a
  // child and can't disturb the tests that follow.
  const ChildResult child = RunInChild([&file] {
    // By default this signal ends the process when a write exceeds the limit. Ignored, it lets the
    // write fail with an error that can be reported.
    signal(SIGXFSZ, SIG_IGN);
    TotalsFile inChild;
    if (!inChild.open(file).ok()) return std::string("open failed");
    // A soft limit of zero bytes forbids any growth. It is set after the open, so creating the
    // file succeeds and the first write to the empty file is what fails.
    const rlimit none{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    const Status status = inChild.writeAll(TotalsSnapshot{});
    return status.ok() ? std::string("written") : status.message();
  });
  ASSERT_TRUE(child.exitedNormally);
  EXPECT_NE(child.text.find(file.string() + ": "), std::string::npos) << child.text;
}

}  // namespace
}  // namespace kvl::test
