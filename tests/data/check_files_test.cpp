// The check files as they come from the contest's web page or another logger: the calls and
// locations they give, and the faults that make one useless.
#include "data/check_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

TEST(ReadScpFile, TakesOneCallALineAndPassesOverCommentsAndBlanks) {
  TempDir dir;
  WriteFileBytes(dir / "MASTER.SCP",
                 "# Master.scp 2026-12-01\r\nK6XX\r\n  n6ro \r\n\r\n\tW1AW\nK6XX\nK6 XX\nK6\rXX\n"
                 "K6\x01XX\nK6\xc3\x84X\nVE3/N0CALL/P");
  CallList calls;
  ASSERT_TRUE(ReadScpFile(dir / "MASTER.SCP", calls));
  EXPECT_EQ(calls.calls(), (std::vector<std::string>{"K6XX", "N6RO", "W1AW", "VE3/N0CALL/P"}));
}

TEST(ReadScpFile, NamesAFileThatCannotBeRead) {
  TempDir dir;
  fs::create_directory(dir / "SCP");
  CallList calls;
  EXPECT_EQ(ReadScpFile(dir / "SCP", calls).message(), "SCP: is a directory");
  EXPECT_EQ(ReadScpFile(dir / "NONE.SCP", calls).message(), "NONE.SCP: cannot be read");
  EXPECT_EQ(calls.size(), 0u);
}

TEST(ReadCallHistory, TakesTheCallAndTheExch1ColumnWhereverTheHeaderPutsThem) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> calls;
    std::map<std::string, std::string> locations;
    std::string problem;  // empty when the file is sound
  };
  const std::vector<Case> cases = {
      {"the common order",
       "!!Order!!,Call,Name,Exch1,UserText,\r\n# CQP history\r\nK6XX,Bob,SCLA,\r\nW1AW,,ct,\r\n",
       {"K6XX", "W1AW"},
       {{"K6XX", "SCLA"}, {"W1AW", "CT"}},
       ""},
      {"columns in another order and case", "!!order!!,Exch1,call\nSMAT,n6ro\n", {"N6RO"}, {{"N6RO", "SMAT"}}, ""},
      {"short lines and empty locations",
       "!!Order!!,Call,Name,Exch1\nK6XX,Bob\nW1AW\n,Nobody,SF\n",
       {"K6XX", "W1AW"},
       {},
       ""},
      {"quoted fields and blanks", "!!Order!!,Call,Exch1\n\" K6XX \", \"SCLA\"\n", {"K6XX"}, {{"K6XX", "SCLA"}}, ""},
      {"a call with a blank or a control character is none",
       "!!Order!!,Call,Exch1\nK6 XX,SCLA\nK6\rXX,SF\nW1AW,CT\n",
       {"W1AW"},
       {{"W1AW", "CT"}},
       ""},
      {"the first location of a call counts",
       "!!Order!!,Call,Exch1\nK6XX,SCLA\nK6XX,SMAT\n",
       {"K6XX"},
       {{"K6XX", "SCLA"}},
       ""},
      {"no Exch1 column: calls only", "!!Order!!,Call,Name\nK6XX,Bob\n", {"K6XX"}, {}, ""},
      {"a later header changes the columns",
       "!!Order!!,Call,Exch1\nK6XX,SCLA\n!!Order!!,Exch1,Call\nSF,W6YX\n",
       {"K6XX", "W6YX"},
       {{"K6XX", "SCLA"}, {"W6YX", "SF"}},
       ""},
      {"no header", "# just calls\nK6XX,SCLA\n", {}, {}, ": no !!Order!! line names the columns"},
      {"a header without a Call column",
       "!!Order!!,Name,Exch1\nBob,SCLA\n",
       {},
       {},
       ": the !!Order!! line names no Call column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "CQP.TXT", c.contents);
    CallHistory history;
    const Status read = ReadCallHistory(dir / "CQP.TXT", history);
    EXPECT_EQ(read.message(), c.problem.empty() ? "" : "CQP.TXT" + c.problem);
    EXPECT_EQ(history.calls.calls(), c.calls);
    const std::map<std::string, std::string> locations(history.locations.begin(), history.locations.end());
    EXPECT_EQ(locations, c.locations);
  }
}

}  // namespace
}  // namespace kvl::test
