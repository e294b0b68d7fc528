// The stamp is the local clock plus the GMT offset; the machine knows UTC. At start the
// program says on row 24 when the two are 30 minutes or more apart, without taking a key.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "data/log_store.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"

namespace kvl::test {
namespace {

// 14:56 UTC on a winter and on a summer Sunday: Los Angeles is 8 hours behind (PST), then 7 (PDT).
constexpr std::time_t January = 1798988160;  // 2027-01-03 14:56:00 UTC
constexpr std::time_t July = 1814712960;     // 2027-07-04 14:56:00 UTC

// What row 24 is handed by a start on a PC in `zone` at `instant` with the offset in KVL.SYS.
std::optional<std::string> StartNotice(const std::string& zone, std::time_t instant, int gmtOffset) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV", 0, 0, gmtOffset);
  ZonedClock clock(zone, instant);
  const Platform platform{f.screen,  f.keyboard,   clock,  f.timer,    f.keyLine,
                          f.speaker, f.dir.path(), f.loop, f.sidePanel};
  Program p(platform);
  Drive(p, StartUp(p.station));
  return p.notices.takeOldest();
}

TEST(ClockNotice, AtStartTheNoticeAppearsExactlyWhenTheStampIsThirtyMinutesOrMoreOffUtc) {
  const std::string utc = " the system's UTC is 14:56: ";
  struct Case {
    const char* zone;
    std::time_t instant;
    int gmtOffset;
    std::optional<std::string> notice;
  };
  const std::vector<Case> cases = {
      {"UTC", January, 0, std::nullopt},
      {"UTC", July, 0, std::nullopt},
      {"America/Los_Angeles", January, 0, "GMT offset 0 stamps 06:56;" + utc + "set item 6 to 8"},
      {"America/Los_Angeles", July, 0, "GMT offset 0 stamps 07:56;" + utc + "set item 6 to 7"},
      {"America/Los_Angeles", January, 8, std::nullopt},
      {"America/Los_Angeles", July, 8, "GMT offset 8 stamps 15:56;" + utc + "set item 6 to 7"},
      {"America/Los_Angeles", January, 7, "GMT offset 7 stamps 13:56;" + utc + "set item 6 to 8"},
      {"America/Los_Angeles", July, 7, std::nullopt},
      {"America/Los_Angeles", January, -8, "GMT offset -8 stamps 22:56;" + utc + "set item 6 to 8"},
      {"America/Los_Angeles", July, -8, "GMT offset -8 stamps 23:56;" + utc + "set item 6 to 7"},
      {"America/Los_Angeles", January, -30, "GMT offset -30 stamps 00:56;" + utc + "set item 6 to 8"},
      {"America/Los_Angeles", July, -30, "GMT offset -30 stamps 01:56;" + utc + "set item 6 to 7"},
      // Zones of 5:45 and 5:30 put the stamp 15, 45 and 30 minutes off: the edge of the rule.
      {"Asia/Kathmandu", January, -6, std::nullopt},
      {"Asia/Kathmandu", January, -5, "GMT offset -5 stamps 15:41;" + utc + "set item 6 to -6"},
      {"Asia/Kolkata", January, -5, "GMT offset -5 stamps 15:26;" + utc + "no whole hour matches"},
      // The time of day agrees, the day does not: a QSO would be dated tomorrow.
      {"UTC", January, 24, "GMT offset 24 stamps 14:56;" + utc + "set item 6 to 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartNotice(c.zone, c.instant, c.gmtOffset), c.notice)
        << c.zone << " " << c.instant << " offset " << c.gmtOffset;
  }
}

// The notice waits with the news of the background: the first key still goes to the menu, and
// the QSO typed after it is logged.
TEST(ClockNotice, TheStartNoticeShowsAtTheMenuAndTakesNoKey) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  f.clock.hoursBehindUtc = 8;  // 16:02 in California is 00:02 UTC
  std::vector<std::string> row24;
  f.keyboard.beforeRead = [&](int) { row24.push_back(f.screen.rowText(24)); };
  f.keyboard.press(Keys::Function(1)).type("c\r").type("20\r").type("w6abc\r").type("12\r").type("scla\r");
  f.keyboard.press(Keys::Esc).press(Keys::Esc);
  EXPECT_EQ(f.run().exitCode, 0);

  ASSERT_FALSE(row24.empty());
  const std::string notice = "GMT offset 0 stamps 16:02; the system's UTC is 00:02: set item 6 to 8";
  EXPECT_EQ(row24[0], notice + std::string(80 - notice.size(), ' '));
  ASSERT_GE(row24.size(), 2u);
  EXPECT_EQ(row24[1], std::string(80, ' ')) << "the entry line starts without it";
  EXPECT_TRUE(f.keyboard.empty()) << "every key went to the menu and the entry line";
  LogStore log;
  ASSERT_TRUE(log.open(f.file("KVL.MDB")).ok());
  EXPECT_EQ(log.recordCount(), 1);
}

}  // namespace
}  // namespace kvl::test
