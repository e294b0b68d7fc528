// Without a radio a QSO keeps no frequency, even when the dupe lookup just read an earlier QSO
// that has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"

namespace kvl::test {
namespace {

TEST(QsoFrequency, AQsoLoggedWithoutARadioKeepsNoFrequency) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  {
    std::unique_ptr<Program> seed = f.startProgram();
    kvl::Qso earlier;
    earlier.seq = 1;
    earlier.mode = ModeOfText("PH");
    earlier.band = BandOfText(" 20");
    earlier.time = TimeOfText("1602");
    earlier.call = "N0CALL";
    earlier.number = NumberOfText("0001");
    earlier.location = "SCLA";
    earlier.frequencyHz = 14250000;
    ASSERT_TRUE(seed->log.insert(earlier).ok());
  }
  std::filesystem::remove(f.file("KVL.DAT"));
  std::unique_ptr<Program> p = f.startProgram();
  // The call was worked on 20 m: its record is read, and its location offered on 40 m.
  for (const char* field : {"p\r", "40\r", "n0call\r", "7\r", "\r"}) f.keyboard.type(field);
  f.keyboard.escapesAfterScript = 0;
  EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted);

  std::vector<std::string> freqs;
  kvl::Qso record;
  for (LogStore::QsoCursor at = p->log.walk(LogOrder::Seq); !at.atEnd(); p->log.next(at)) {
    record = at.qso();
    freqs.push_back(std::string(BandText(record.band)) + ":" +
                    (record.frequencyHz ? std::to_string(*record.frequencyHz) : std::string()));
  }
  EXPECT_EQ(freqs, (std::vector<std::string>{" 20:14250000", " 40:"}));
}

}  // namespace
}  // namespace kvl::test
