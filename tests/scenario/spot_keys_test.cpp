// Down and Up on the real entry line, with spots from a node served by the test and a real
// rigctld's dummy radio: the spot's call goes into the call field as if typed, the line stays
// there, and the next Down replaces it; Enter then goes on as for a typed call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/start_up.h"
#include "data/operating_settings.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"
#include "platform/libevent_loop.h"
#include "station/band_map.h"
#include "station/main_screen.h"
#include "station/radio_link.h"
#include "station/station.h"
#include "support/cluster_server.h"
#include "support/rigctld_process.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr int EntryRow = 16, CallCol = 20, NumberCol = 39;

// N7XX in Nevada at 20 wpm searching, its radio on 14.025 MHz CW keying the Morse itself, spots of K6AAA (14.010) and
// K6BBB (14.020) on the map, with K6BBB already logged on 20 m CW. The program runs on the real
// loop, which the test turns between keys until what it waits for has come.
class SpotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RigctldProcess::Available()) GTEST_SKIP() << "needs rigctld and rigctl";
    rigctld = std::make_unique<RigctldProcess>();
    ASSERT_TRUE(rigctld->tune(14025000, "CW"));
    f.writeSetup("N7XX", "NV", 20);
    WriteFileBytes(f.file("KVL.INI"),
                   "[operating]\nenter-sends = search\n[rig]\nmodel = 2\ndevice = " + rigctld->address() +
                       "\n[cw]\nkeyer = radio\n[cluster]\nhost = 127.0.0.1\nport = " + std::to_string(node.port()) +
                       "\nlogin = N7XX\n");
    f.keyboard.loop = nullptr;  // the keys come at once; the test turns the real loop itself
    p = std::make_unique<Program>(
        Platform{f.screen, f.keyboard, f.clock, f.timer, f.keyLine, f.speaker, f.dir.path(), loop, f.sidePanel});
    Drive(*p, StartUp(p->station));
    Drive(*p, RedrawMainScreen(*p));
    ASSERT_TRUE(radioOn(14025000)) << "the radio was never read";
    logK6bbb();
    ASSERT_TRUE(node.waitForReceived("N7XX"));
    ASSERT_TRUE(node.send("DX de K6XX: 14010.0 K6AAA CQP SCLA 1844Z\r\nDX de K6XX: 14020.0 K6BBB CQP SDGO 1845Z\r\n"));
    ASSERT_TRUE(turnUntil([this] {
      const std::optional<BandMapShown> map = CurrentBandMap(BandMapSourcesOf(p->station));
      return map && map->spots.size() == 2;
    })) << "the spots never reached the map";
  }

  // Turns the real loop until `done`, for ten seconds at most.
  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.runOnce(20ms);
    }
    return true;
  }

  bool radioOn(std::int64_t hz) {
    return turnUntil([this, hz] {
      return p->radio.connected() && p->radio.band() == std::optional<std::string>(" 20") &&
             p->radio.frequencyFor(" 20") == std::optional<std::int64_t>(hz);
    });
  }

  void logK6bbb() {
    p->entry.enterSends = EnterSends::Off;
    typeUntilWaiting({"c\r", "20\r", "k6bbb\r", "1\r", "sdgo\r"});
    p->entry.enterSends.reset();
    p->keyer.cwText.clear();
  }

  void typeUntilWaiting(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (!key.empty() && key[0] == '\0')
        f.keyboard.press(key);
      else
        f.keyboard.type(key);
    }
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
  }

  std::string callField() const { return f.screen.text(EntryRow, CallCol, 12); }
  int waitingAt() const { return f.screen.cursorRow() == EntryRow ? f.screen.cursorCol() : -f.screen.cursorRow(); }
  std::string enterMark() const { return f.screen.rowText(25).substr(63, 8); }

  ProgramFixture f;
  LibeventLoop loop;
  ClusterServer node;
  std::unique_ptr<RigctldProcess> rigctld;
  std::unique_ptr<Program> p;
};

TEST_F(SpotKeysTest, DownPutsTheSpotsCallInTheCallFieldAndTheNextDownReplacesIt) {
  struct Seen {
    std::string callField, mark, row24;
    int waitingAt = 0;
  };
  std::vector<Seen> seen;
  // c, Enter, 2, 0, Enter, Down: the seventh read is the key after the first Down.
  const int before = f.keyboard.readCount();
  f.keyboard.beforeRead = [&](int read) {
    if (read - before == 7) {
      ASSERT_TRUE(radioOn(14020000)) << "the first Down did not tune the radio";
    }
    if (read - before >= 7) seen.push_back({callField(), enterMark(), f.screen.rowText(24), waitingAt()});
  };
  typeUntilWaiting({"c\r", "20\r", Keys::Down, Keys::Down});
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].callField, "K6BBB_______");
  EXPECT_EQ(seen[0].waitingAt, CallCol + 5) << "the line stays in the call field";
  EXPECT_NE(seen[0].row24.find("dupe"), std::string::npos) << "the dupe check ran: " << seen[0].row24;
  EXPECT_EQ(seen[0].mark, "S&P:--  ");
  EXPECT_EQ(seen[1].callField, "K6AAA_______") << "the second Down replaces the call";
  EXPECT_EQ(seen[1].waitingAt, CallCol + 5);
  EXPECT_EQ(seen[1].row24.find("dupe"), std::string::npos) << seen[1].row24;
  EXPECT_EQ(seen[1].mark, "S&P:F3  ");
  EXPECT_TRUE(radioOn(14010000));
  EXPECT_EQ(p->keyer.cwText, "") << "Down sends nothing";
}

TEST_F(SpotKeysTest, EnterAfterDownGoesOnAsForATypedCall) {
  const int before = f.keyboard.readCount();
  f.keyboard.beforeRead = [&](int read) {
    if (read - before == 7) {
      ASSERT_TRUE(radioOn(14020000)) << "the first Down did not tune the radio";
    }
  };
  typeUntilWaiting({"c\r", "20\r", Keys::Down, Keys::Down, "\r"});
  EXPECT_EQ(p->keyer.cwText, "N7XX") << "search sends the station's call";
  EXPECT_EQ(waitingAt(), NumberCol);
  EXPECT_EQ(callField(), "K6AAA       ");
}

}  // namespace
}  // namespace kvl::test
