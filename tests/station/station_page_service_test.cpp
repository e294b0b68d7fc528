// The station page as KVL.INI turns it on: no socket without [web], and a notice instead of a
// socket when the address is refused or already held.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_server.h"
#include "platform/side_panel.h"
#include "station/station.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"
#include "support/free_port.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Each case writes its own KVL.INI, or none, into a fresh temporary directory, builds a Station
// over these fake parts and has it read the file. The test then compares whether the page listens,
// and which notices were queued, with what the case expects. Where the page should listen, a real
// HTTP client fetches it, so that case goes through an actual socket.
struct PcParts {
  PcParts() { keyboard.loop = &loop; }
  Platform platform() { return {screen, keyboard, clock, timer, keyLine, speaker, dir.path(), loop, sidePanel}; }

  TempDir dir;
  Screen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  // Members are built in the order they are declared, so the timer stands before the key line, the
  // speaker and the loop that take it.
  FakeTimer timer;
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  FakeEventLoop loop{timer};
  SidePanel sidePanel;
};

std::vector<std::string> Notices(NoticeQueue& notices) {
  std::vector<std::string> texts;
  while (std::optional<std::string> text = notices.takeOldest()) texts.push_back(*text);
  return texts;
}

TEST(StationPageService, ListensOnlyWhereKvlIniSaysAndTellsWhyNot) {
  // Port 0 lets the system pick a port. The server lives until the test ends, so the last case
  // finds its address taken.
  HttpServer holder({"127.0.0.1", 0, "", "/events", {}});
  ASSERT_TRUE(holder.start(std::make_shared<HttpSnapshot>()));
  const std::string held = std::to_string(holder.port());
  const std::string free = std::to_string(FreeLoopbackPort());
  struct Case {
    const char* name;
    std::optional<std::string> ini;
    bool listening;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {"no KVL.INI", std::nullopt, false, {}},
      {"no [web] section", "[check]\n", false, {}},
      {"a free loopback port", "[web]\nlisten = 127.0.0.1:" + free + "\n", true, {}},
      {"the network without a token",
       "[web]\nlisten = 0.0.0.0:" + free + "\n",
       false,
       {"KVL.INI line 2, [web] listen: 0.0.0.0:" + free + " is open to others: give a token"}},
      {"a port another program holds",
       "[web]\nlisten = 127.0.0.1:" + held + "\n",
       false,
       {"The station page is off: cannot listen on 127.0.0.1 port " + held + ": in use or not this computer's"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the station and so destroyed after it: the station never outlives the parts
    // it was built over.
    PcParts pc;
    if (c.ini) WriteFileBytes(pc.dir.path() / "KVL.INI", *c.ini);
    Station station(pc.platform());
    station.readKvlIni();
    EXPECT_EQ(station.page.listening(), c.listening);
    EXPECT_EQ(Notices(station.notices), c.notices);
    if (c.listening) {
      httplib::Client client("127.0.0.1", station.page.port());
      const httplib::Result page = client.Get("/");
      // A failed request gives an empty result, so this has to stop the test before the status is
      // read through it.
      ASSERT_TRUE(page);
      EXPECT_EQ(page->status, 200);
    }
  }
}

}  // namespace
}  // namespace kvl::test
