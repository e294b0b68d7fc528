// The built kvl under tmux: five QSOs typed as an operator types them, one of them a dupe,
// read back from the log box, the score box and the message line, then from KVL.MDB.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

struct Qso {
  std::string call, number, location;
  std::string shownCall;  // as the log box shows it, 12 wide
};

TEST(QsoEntryEndToEnd, FiveQsosWithADupeFillTheLogBoxAndTheScoreBox) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(binary), dir.path());
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();

  const std::vector<Qso> qsos = {
      {"w6abc", "12", "scla", "W6ABC       "},   {"k6xyz", "5", "lax", "K6XYZ       "},
      {"n6abc/m", "33", "org", "N6ABC/M     "},  {"w6abc", "40", "ala", "W6ABC       "},
      {"ki6def", "101", "sdgo", "KI6DEF      "},
  };
  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     1")) << session.capture();
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const Qso& qso = qsos[i];
    TypeFields(session, {qso.call});
    if (i == 3) {
      // The same station on the same band and mode: warned, and logged when the operator goes on.
      ASSERT_TRUE(RowShows(session, 24, "*** Warning - this is a dupe (unless W6ABC has changed location)!"))
          << session.capture();
    }
    TypeFields(session, {qso.number, qso.location});
    const std::string seq = std::to_string(i + 1);
    ASSERT_TRUE(RowShows(session, 17, "CW    20     " + seq + "  " + qso.shownCall)) << session.capture();
    ASSERT_TRUE(RowShows(session, 16, "CW    20     " + std::to_string(i + 2))) << "the next QSO is on the line";
  }

  // Newest first, each with a four-digit UTC time, the number with zeros and the county.
  const std::regex timeThenNumber("  [0-2][0-9][0-5][0-9] ");
  for (int k = 0; k < 5; ++k) {
    const Qso& qso = qsos[static_cast<std::size_t>(4 - k)];
    const std::string row = session.row(17 + k);
    EXPECT_NE(row.find("CW    20     " + std::to_string(5 - k) + "  " + qso.shownCall), std::string::npos) << row;
    EXPECT_NE(row.find(std::string(4 - qso.number.size(), '0') + qso.number + " "), std::string::npos) << row;
    EXPECT_TRUE(std::regex_search(row, timeThenNumber)) << row;
  }
  EXPECT_NE(session.row(17).find("0101 SDGO"), std::string::npos) << session.row(17);

  // Five CW QSOs on 20 m; SCLA, LAX, ORG, ALA and SDGO are five multipliers; 5 x 3 x 5.
  EXPECT_NE(session.row(7).find(" 20    -    5     5"), std::string::npos) << session.row(7);
  EXPECT_NE(session.row(13).find("Tot    -    5     5"), std::string::npos) << session.row(13);
  EXPECT_NE(session.row(15).find("Multipliers       5"), std::string::npos) << session.row(15);
  EXPECT_NE(session.row(17).find("Score            75"), std::string::npos) << session.row(17);
  EXPECT_EQ(session.row(24).find("Warning"), std::string::npos) << "the next call field cleared the warning";

  session.sendKeys({"Escape"});
  // A pause after Esc, so the next Esc is not read as Alt with a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  // What the screen showed is what the next start reads.
  LogStore log;
  ASSERT_TRUE(log.open(dir.path() / "KVL.MDB").ok());
  std::vector<kvl::Qso> stored;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    kvl::Qso r;
    r = at.qso();
    stored.push_back(r);
  }
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(CallText(stored[3].call), "W6ABC       ");
  EXPECT_EQ(NumberText(stored[3].number), "0040");
  EXPECT_EQ(std::string(stored[3].newMultiplier ? "*" : " "), "*") << "ALA was new although the call was a dupe";
  EXPECT_EQ(SeqText(stored[0].seq) + std::string(BandText(stored[0].band)) + std::string(ModeText(stored[0].mode)),
            "0001 20CW");
}

}  // namespace
}  // namespace kvl::test
