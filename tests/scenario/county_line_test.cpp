// A mobile on a county line typed as "SCLA/SMAT": one QSO per county, numbered one after the
// other, each counted as its own; a pair the operator's location list does not allow is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/mobile_entry.h"

namespace kvl::test {
namespace {

// Each test builds a MobileEntry, types one QSO with a pair in the location field, and stops where
// the entry line next waits for a key. The cursor column then tells acceptance from refusal: the
// next call field or the location field again. The outcome is checked in separate places that must
// agree: the stored log, the totals in memory and, where they matter, the records of KVL.DAT.
constexpr int ScoreRecordCw20 = 77 + 4;  // KVL.DAT's record of 20 m CW
constexpr int LastSeqRecord = 94;

TEST(CountyLine, TheLocationFieldLogsOneQsoPerCounty) {
  struct Case {
    const char* name;
    std::string station;
    std::vector<kvl::Qso> logged;
    std::string typed;
    // Holds the earlier QSOs too, with a star after a location that counted as a new multiplier.
    // Empty means the pair is refused.
    std::vector<std::string> stored;     // the log afterwards
    std::vector<int> multiplierRecords;  // KVL.DAT records that each count one QSO
  };
  const std::vector<Case> cases = {
      {"two counties", "NV", {}, "scla/smat", {"0001 W6ABC 1705 0012 SCLA*", "0002 W6ABC 1705 0012 SMAT*"}, {43, 41}},
      {"a county worked before is no new multiplier",
       "NV",
       {LoggedQso(1, " 40", "K6XX", "SCLA")},
       "scla/smat",
       {"0001 K6XX 1602 0001 SCLA*", "0002 W6ABC 1705 0012 SCLA ", "0003 W6ABC 1705 0012 SMAT*"},
       {41}},
      {"one invalid county", "NV", {}, "scla/xyz", {}, {}},
      {"three counties", "NV", {}, "scla/smat/sf", {}, {}},
      {"a state pair for an in-state operator",
       "CA",
       {},
       "nv/az",
       {"0001 W6ABC 1705 0012 NV*", "0002 W6ABC 1705 0012 AZ*"},
       {33, 4}},
      {"a county pair for an in-state operator", "CA", {}, "scla/smat", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MobileEntry e(c.station, c.logged);
    e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12\r", c.typed + "\r"});
    const int before = static_cast<int>(c.logged.size());
    // The second case stores 3 lines with 1 logged before, so 2 are added. A refusal lists no
    // lines, so nothing is subtracted and the result stays 0.
    const int added = static_cast<int>(c.stored.size()) - (c.stored.empty() ? 0 : before);
    if (c.stored.empty()) {
      EXPECT_EQ(e.waitingAt(), MobileEntry::LocationCol) << "the location is asked again";
      EXPECT_EQ(e.f.screen.text(16, MobileEntry::LocationCol, 12), "____________");
    } else {
      EXPECT_EQ(e.waitingAt(), 20) << "the next QSO's call";
    }
    EXPECT_EQ(e.storedQsos(), c.stored.empty() ? std::vector<std::string>{} : c.stored);
    EXPECT_EQ(e.p->totals.QsoCount, before + added);
    // The checks below read the last stored line, which a refused pair does not have.
    if (added == 0) continue;
    EXPECT_EQ(e.p->totals.LastSeq, before + added);
    EXPECT_EQ(e.totalsRecord(LastSeqRecord), before + added);
    // Compared with the added QSOs alone, because the one logged beforehand is on 40 m.
    EXPECT_EQ(e.totalsRecord(ScoreRecordCw20), added);
    for (int record : c.multiplierRecords) EXPECT_EQ(e.totalsRecord(record), 1) << "record " << record;
    EXPECT_EQ(e.p->totals.BandModeCount[4][1], added);
    // The location starts at offset 21, and 22 also drops the star: "0002 W6ABC 1705 0012 SMAT*"
    // has 26 characters, which leaves the 4 of SMAT.
    EXPECT_EQ(TrimRight(e.f.screen.text(17, 44, 5)), c.stored.back().substr(21, c.stored.back().size() - 22))
        << "the newest QSO heads the log box";
  }
}

TEST(CountyLine, ARefusedPairGoesOutAsMorseAsAnyRefusedLocation) {
  MobileEntry e("NV", {}, 20);
  e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12\r", "scla/xyz\r"});
  EXPECT_EQ(e.waitingAt(), MobileEntry::LocationCol);
  EXPECT_EQ(e.p->keyer.cwText, "SCLA/XYZ") << "the pair as typed";
}

TEST(CountyLine, ALogThatCannotStoreTheLineKeepsNeitherQsoNorCountsOne) {
  MobileEntry e("NV", {});
  std::string message;  // row 24 while the operator is asked to acknowledge
  e.f.keyboard.beforeRead = [&](int) {
    // The log is overwritten only once the cursor is in the location field, so the program starts
    // and takes the earlier fields with a good file and fails at the store.
    if (e.waitingAt() == MobileEntry::LocationCol && message.empty()) {
      WriteFileBytes(e.f.file("KVL.MDB"), std::string(8192, 'x'));
    }
    if (e.f.screen.text(24, 60, 17) == "Return to recover") message = e.f.screen.text(24, 1, 59);
  };
  const std::string datBefore = ReadFileBytes(e.f.file("KVL.DAT"));
  // The final space acknowledges the failure message, after which the line waits at the location
  // again.
  e.typeUntilWaiting({"c\r", "20\r", "w6abc\r", "12\r", "scla/smat\r", " "});
  EXPECT_EQ(message.substr(0, 25), "QSO not logged: KVL.MDB: ");
  EXPECT_EQ(e.waitingAt(), MobileEntry::LocationCol) << "the QSOs are still on the line";
  EXPECT_EQ(e.p->totals.QsoCount, 0);
  EXPECT_EQ(e.p->totals.LastSeq, 0);
  EXPECT_EQ(e.p->totals.MultCount, 0);
  EXPECT_EQ(ReadFileBytes(e.f.file("KVL.DAT")), datBefore);
}

}  // namespace
}  // namespace kvl::test
