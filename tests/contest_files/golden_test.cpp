// The whole entry run over a small contest log, its four files compared byte for byte with
// files built by hand from the layouts of the summary sheet, dupe sheet, listing and export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contest_files/entry_fixture.h"

namespace kvl::test {
namespace {

// Runs the contest entry over the 60 QSOs of GoldenQsos and checks the outcome twice: the four
// files against stored copies, then the multiplier marks in the log against the exported ones. The
// stored copies are found beside this source through __FILE__, so the source tree must be there
// when the test runs.
const std::filesystem::path GoldenDir = std::filesystem::path(__FILE__).parent_path() / "golden";

// The first line that differs, so a failure says where the file went wrong.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
    if (expected[at] == '\n') ++line;
    ++at;
  }
  auto lineAround = [at](const std::string& text) {
    // Starting one before the difference keeps the right line when the difference is itself a line
    // end; at 0 the subtraction would wrap round.
    const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  expected [" + lineAround(expected) + "]\n  actual   [" +
         lineAround(actual) + "]";
}

TEST(EntryGoldenFiles, TheContestLogGivesTheFourFilesByteForByte) {
  ProgramFixture f;
  f.writeSetup("N6XX", "SCLA");
  std::unique_ptr<Program> p = StartWithLog(f, GoldenQsos());
  ASSERT_EQ(p->totals.QsoCount, 60);

  EXPECT_EQ(RunEntry(*p, f.keyboard), NextStep::MainScreenEntry);

  for (const char* name : {"N6XX.SUM", "N6XX.DUP", "N6XX.LOG", "N6XX.DAT"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::exists(f.file(name)));
    const std::string expected = ReadFileBytes(GoldenDir / name);
    const std::string actual = ReadFileBytes(f.file(name));
    // Two empty files would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
  }
}

TEST(EntryGoldenFiles, TheListingLeavesTheStoredMarksAsItPrintedThem) {
  ProgramFixture f;
  f.writeSetup("N6XX", "SCLA");
  std::unique_ptr<Program> p = StartWithLog(f, GoldenQsos());
  RunEntry(*p, f.keyboard);

  const std::vector<std::string> exported = FileLines(f.file("N6XX.DAT"));
  ASSERT_EQ(exported.size(), 60u);
  for (int seq = 1; seq <= 60; ++seq) {
    std::optional<kvl::Qso> stored = StoredQso(*p, seq);
    ASSERT_TRUE(stored) << seq;
    // Taking the rest of the line from offset 41 also requires the mark to be its last character.
    EXPECT_EQ(stored->newMultiplier ? "*" : " ", exported[static_cast<std::size_t>(seq - 1)].substr(41))
        << "QSO " << seq;
  }
  // The loop would pass if log and export shared the same wrong marks, so the three corrected ones
  // are checked by value.
  EXPECT_EQ(std::string(StoredQso(*p, 1)->newMultiplier ? "*" : " "), "*")
      << "the first QSO with CA, stored without its mark";
  EXPECT_EQ(std::string(StoredQso(*p, 17)->newMultiplier ? "*" : " "), " ")
      << "the second QSO with WA, stored with a mark";
  EXPECT_EQ(std::string(StoredQso(*p, 60)->newMultiplier ? "*" : " "), " ")
      << "the second QSO with NH, stored with a mark";
}

}  // namespace
}  // namespace kvl::test
