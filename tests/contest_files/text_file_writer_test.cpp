// The text-file writer: CR LF lines, a replaced file emptied first, and every failure of
// creating, writing or syncing reported with the file and the reason.
#include "platform/text_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

TEST(TextFileWriter, WritesLinesEndedWithCarriageReturnAndLineFeed) {
  TempDir dir;
  TextFileWriter writer;
  ASSERT_TRUE(writer.create(dir / "A.TXT").ok());
  writer.writeLine("MAROVEL");
  writer.writeLine(" ");
  writer.writeLine("\f");
  // An empty line still writes its CR LF, and the single blank above is kept rather than trimmed,
  // so the two differ in the file.
  writer.writeLine("");
  ASSERT_TRUE(writer.close().ok());
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), "MAROVEL\r\n \r\n\f\r\n\r\n");
}

TEST(TextFileWriter, ReplacesALongerFileWholly) {
  TempDir dir;
  // The old content is far longer than the five bytes written next, so a file that was overwritten
  // without being emptied would keep a tail of x.
  WriteFileBytes(dir / "A.TXT", std::string(100000, 'x'));
  TextFileWriter writer;
  ASSERT_TRUE(writer.create(dir / "A.TXT").ok());
  writer.writeLine("new");
  ASSERT_TRUE(writer.close().ok());
  EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), "new\r\n");
}

TEST(TextFileWriter, KeepsEveryLineOfAFileLargerThanItsBuffer) {
  TempDir dir;
  TextFileWriter writer;
  ASSERT_TRUE(writer.create(dir / "BIG.TXT").ok());
  std::string expected;
  // The lines come to 228,890 bytes, so a lost or doubled piece anywhere between two flushes shows
  // in the comparison at the end.
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "line " + std::to_string(i);
    writer.writeLine(line);
    expected += line + "\r\n";
  }
  ASSERT_TRUE(writer.close().ok());
  EXPECT_EQ(ReadFileBytes(dir / "BIG.TXT"), expected);
}

TEST(TextFileWriter, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "ADIR");
  // On Linux /dev/full opens normally and refuses each write with "No space left on device", which
  // gives a full disk without filling one. That is why this case expects create to succeed.
  std::filesystem::create_symlink("/dev/full", dir / "FULL.TXT");
  struct Case {
    const char* name;
    std::filesystem::path file;
    bool createFails;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a directory of that name", dir / "ADIR", true, ": cannot create (Is a directory)"},
      {"no such directory", dir / "missing" / "A.TXT", true, ": cannot create (No such file or directory)"},
      {"a full disk", dir / "FULL.TXT", false, ": cannot write (No space left on device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFileWriter writer;
    Status created = writer.create(c.file);
    // The line is written even after a failed create: the writer must put up with it, and close
    // must still give the first failure, not a later one about a file that is not open.
    writer.writeLine("MAROVEL");
    Status closed = writer.close();
    EXPECT_EQ(created.ok(), !c.createFails);
    ASSERT_FALSE(closed.ok()) << "a failed file is never reported as written";
    EXPECT_EQ(closed.message(), c.file.string() + c.reason);
    if (c.createFails) {
      EXPECT_EQ(created.message(), closed.message());
    }
  }
}

}  // namespace
}  // namespace kvl::test
