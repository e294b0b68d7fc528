// The built kvl under tmux at 120 x 30 with a cluster node served by the test and hamlib's
// dummy radio behind a real rigctld: the band map marks dupes, needed multipliers and a
// mobile's new county, Down tunes the radio to a spot and takes its call, a logged spot is
// marked again, PgDn spots the last QSO, and a cut connection comes back with its login.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/cluster_server.h"
#include "support/rigctld_process.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int PaneCols = 120;
constexpr int PaneRows = 30;

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

void WriteKvlIni(const std::filesystem::path& dir, const std::string& rig, int clusterPort) {
  WriteFileBytes(dir / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + rig +
                                      "\n[cluster]\nhost = 127.0.0.1\nport = " + std::to_string(clusterPort) +
                                      "\nlogin = N7XX-1\npassword = s3cret\ncommands = set/skimmer |\n");
}

void Spot(ClusterServer& node, const std::string& line) { ASSERT_TRUE(node.send(line + "\r\n")); }

TEST(ClusterEndToEnd, TheBandMapMarksSpotsAndDownOrUpTunesTheRadioToOne) {
  if (!TmuxSession::Available() || !RigctldProcess::Available()) GTEST_SKIP() << "needs tmux, rigctld and rigctl";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.tune(14020000, "CW"));
  ClusterServer node;
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  WriteKvlIni(dir.path(), rigctld.address(), node.port());
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, PaneRows);
  ASSERT_TRUE(node.waitForReceived("N7XX-1"));
  ASSERT_TRUE(node.send("Password: "));
  ASSERT_TRUE(node.waitForReceived("set/skimmer"));
  EXPECT_EQ(node.received(), (std::vector<std::string>{"N7XX-1", "s3cret", "set/skimmer"}));
  ASSERT_TRUE(session.waitFor("Band map 20 CW")) << session.capture();
  EXPECT_EQ(session.capture().find("s3cret"), std::string::npos) << "the password is never shown";

  // K6AAA in SCLA and K6DDD in SDGO are in the log before the spots come.
  session.sendKeys({"F1", "Enter", "Enter"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     1")) << session.capture();
  TypeFields(session, {"k6aaa", "1", "scla", "k6ddd", "2", "sdgo"});
  ASSERT_TRUE(RowShows(session, 17, "K6DDD")) << session.capture();

  Spot(node, "DX de K6XX: 14010.0 K6AAA CQP SCLA 1844Z");
  Spot(node, "DX de K6XX: 14005.0 K6DDD CQP SDGO 1845Z");
  Spot(node, "DX de K6XX: 14015.0 K6BBB CQP SCLA 1845Z");
  Spot(node, "DX de K6XX: 14025.0 N6ABC CQP SON mobile 1845Z");
  Spot(node, "DX de W3LPL-#: 14031.2 K6CCC CW 23 dB 25 WPM CQ 1846Z");
  Spot(node, "To ALL de K1XX: DX de K6XX: 14000.0 N0BAD 1845Z");
  Spot(node, "\x01\x02 not a spot \xfe");
  Spot(node, std::string(100 * 1024, 'x'));
  Spot(node, "DX de K6XX: 14012.0 K6AAA CQP SDGO mobile 1846Z");  // the mobile moved on

  const std::vector<std::string> map = {"14005.0 K6DDD       0m dupe", "14012.0 K6AAA       0m cnty",
                                        "14015.0 K6BBB       0m",      "14020.0 <<",
                                        "14025.0 N6ABC       0m mult", "14031.2 K6CCC       0m"};
  for (const std::string& line : map) EXPECT_TRUE(session.waitFor(line)) << line << "\n" << session.capture();
  const std::string screen = session.capture();
  EXPECT_EQ(screen.find("14010.0"), std::string::npos) << "a call spotted again keeps only its newest spot";
  EXPECT_EQ(screen.find("N0BAD"), std::string::npos) << "talk that quotes a spot is no spot";
  EXPECT_NE(screen.find("Up/Dn tune PgDn spot last QSO"), std::string::npos);

  // Down: the radio goes to the spot below and the call is in the call field as if typed; Enter takes it.
  session.sendKeys({"Down"});
  ASSERT_TRUE(RowShows(session, 16, "K6BBB")) << session.capture();
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return rigctld.ask("f") == "14015000"; }))
      << rigctld.ask("f");
  TypeFields(session, {"", "3", "scla"});
  ASSERT_TRUE(RowShows(session, 17, "K6BBB")) << session.capture();
  EXPECT_TRUE(session.waitFor("14015.0 K6BBB       0m dupe")) << session.capture();

  // The mobile logged in its new county, then spotted from the line by PgDn with its county.
  session.sendKeys({"Down"});
  ASSERT_TRUE(RowShows(session, 16, "K6AAA")) << session.capture();
  ASSERT_TRUE(session.waitFor("Radio 14012.00 kHz")) << "the QSO is stored with the frequency read back";
  EXPECT_TRUE(session.waitFor("Worked in SCLA")) << session.capture();
  EXPECT_TRUE(session.waitFor("Now in SDGO")) << "the mobile's county now, from its spot";
  TypeFields(session, {"", "4", "sdgo"});
  ASSERT_TRUE(RowShows(session, 17, "K6AAA")) << session.capture();
  EXPECT_TRUE(session.waitFor("14012.0 K6AAA       0m dupe")) << session.capture();
  session.sendKeys({"NPage"});
  ASSERT_TRUE(node.waitForReceived("DX 14012.0 K6AAA SDGO")) << session.capture();
  EXPECT_TRUE(RowShows(session, 24, "Spot sent: DX 14012.0 K6AAA SDGO")) << session.capture();

  // A cut connection: kvl logs in again and takes the spots that come then.
  node.cut();
  ASSERT_TRUE(node.waitForConnections(2));
  ASSERT_TRUE(node.waitForReceived("N7XX-1", 2));
  ASSERT_TRUE(node.send("password: "));
  ASSERT_TRUE(node.waitForReceived("set/skimmer", 2));
  Spot(node, "DX de K6XX: 14013.0 W6EEE CQP LAX 1847Z");
  EXPECT_TRUE(session.waitFor("14013.0 W6EEE       0m mult")) << session.capture();

  // Up: the spot above the radio's 14012.0.
  session.sendKeys({"Up"});
  ASSERT_TRUE(RowShows(session, 16, "W6EEE")) << session.capture();
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return rigctld.ask("f") == "14013000"; }))
      << rigctld.ask("f");

  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next key is not Alt with a key
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
