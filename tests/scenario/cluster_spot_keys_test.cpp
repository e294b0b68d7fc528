// PgDn on the call field against a cluster node served by the test: the spot names the log's
// last QSO, one typed in an earlier run too, and never a call that is not whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/log_lock.h"
#include "station/station.h"
#include "support/cluster_server.h"

namespace kvl::test {
namespace {

kvl::Qso LoggedQso(int seq, const std::string& call) {
  kvl::Qso qso;
  qso.seq = seq;
  qso.mode = ModeOfText("CW");
  qso.band = BandOfText(" 20");
  qso.time = TimeOfText("1602");
  qso.call = call;
  qso.number = NumberOfText("0001");
  qso.location = "SCLA";
  qso.frequencyHz = 14025000 + 1000 * seq;
  return qso;
}

void WriteCluster(ProgramFixture& f, const ClusterServer& node) {
  WriteFileBytes(f.file("KVL.INI"),
                 "[cluster]\nhost = 127.0.0.1\nport = " + std::to_string(node.port()) + "\nlogin = N7XX\n");
}

TEST(ClusterSpotKeys, PgDnSpotsTheLogsLastQsoAfterARestartButNoCallThatIsNotWhole) {
  struct Case {
    std::vector<std::string> logged;  // in an earlier run, the last last
    std::string row24;
    std::string sent;  // nothing: no spot goes
  };
  const std::vector<Case> cases = {
      {{"K6AAA", "W6BBB/M"}, "Spot sent: DX 14027.0 W6BBB/M", "DX 14027.0 W6BBB/M"},
      {{"K6AAA", "K6?"}, "Spot not sent: K6? is not a whole call", ""},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.writeSetup("N7XX", "NV");
    {
      std::unique_ptr<Program> earlier = f.startProgram();
      for (std::size_t k = 0; k < c.logged.size(); ++k)
        ASSERT_TRUE(earlier->log.insert(LoggedQso(static_cast<int>(k) + 1, c.logged[k])).ok());
    }
    std::filesystem::remove(f.file("KVL.DAT"));
    ClusterServer node;
    WriteCluster(f, node);
    std::unique_ptr<Program> p = f.startProgram();
    ASSERT_TRUE(node.waitForReceived("N7XX")) << "logged in";
    f.keyboard.type("c\r").type("20\r").press(Keys::PgDn);
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted);
    EXPECT_EQ(TrimRight(f.screen.rowText(24)), c.row24) << c.logged.back();
    if (!c.sent.empty()) {
      EXPECT_TRUE(node.waitForReceived(c.sent)) << c.logged.back();
    }
    const std::vector<std::string> received = node.received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const std::string& line) { return line.starts_with("DX "); }),
              c.sent.empty() ? 0 : 1)
        << c.logged.back();
  }
}

// Many nodes drop a call's older session when it logs in again: a second KVL in the directory
// of the log would throw the first off the cluster.
TEST(ClusterSpotKeys, OnlyTheKvlThatHoldsTheLogConnectsToTheCluster) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  ClusterServer node;
  WriteCluster(f, node);
  LogLock otherKvl;
  ASSERT_TRUE(otherKvl.acquire(f.file("KVL.LCK")).ok());
  f.keyboard.press(Keys::Enter);  // the start's word that the log is in use
  std::unique_ptr<Program> p = f.startProgram();
  EXPECT_FALSE(p->station.cluster.on());
  std::vector<std::string> notices;
  while (std::optional<std::string> notice = p->notices.takeOldest()) notices.push_back(*notice);
  EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                          [](const std::string& text) { return text.find("luster") != std::string::npos; }),
            1)
      << "one notice says why";
  EXPECT_EQ(node.connections(), 0);
}

}  // namespace
}  // namespace kvl::test
