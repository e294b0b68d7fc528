// A station is built over the PC's parts alone, with no screen around it: it starts what
// KVL.INI turns on, and runs the log's open step for the entry line's buffers its caller owns.
#include "station/station.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/drive.h"
#include "platform/side_panel.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "station/recent_qsos.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

struct PcParts {
  PcParts() {
    keyboard.loop = &loop;
    fs::create_directory(dir.path() / "usb");
  }
  Platform platform() { return {screen, keyboard, clock, timer, keyLine, speaker, dir.path(), loop, sidePanel}; }

  TempDir dir;
  Screen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  FakeTimer timer;
  RecordingKeyLine keyLine{timer};
  RecordingSpeaker speaker{timer};
  FakeEventLoop loop{timer};
  SidePanel sidePanel;
};

// Takes notices until none is left, so the queue is empty afterwards and the whole list can be
// compared, order included.
std::vector<std::string> Notices(NoticeQueue& notices) {
  std::vector<std::string> texts;
  while (std::optional<std::string> text = notices.takeOldest()) texts.push_back(*text);
  return texts;
}

TEST(Station, StartsWhatKvlIniTurnsOnAndNamesEachFault) {
  struct Case {
    const char* name;
    std::optional<std::string> ini;  // nothing: no KVL.INI
    bool backup;
    std::vector<std::string> notices;
  };
  // The two fault cases differ in where the fault lies: an unknown key inside [backup] keeps the
  // backup from starting, while an unknown section before it costs only a notice.
  const std::vector<Case> cases = {
      {"no KVL.INI", std::nullopt, false, {}},
      {"a backup directory", "[backup]\npath = usb\n", true, {}},
      {"a fault in the section leaves it off",
       "[backup]\npath = usb\ninterval = 5\n",
       false,
       {"KVL.INI line 3, [backup] interval: unknown key"}},
      {"a fault elsewhere leaves it on",
       "[later]\n[backup]\npath = usb\n",
       true,
       {"KVL.INI line 1: unknown section [later]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcParts pc;
    if (c.ini) WriteFileBytes(pc.dir.path() / "KVL.INI", *c.ini);
    Station station(pc.platform());

    station.readKvlIni();
    EXPECT_EQ(station.backup.started(), c.backup);
    EXPECT_EQ(Notices(station.notices), c.notices);
  }
}

TEST(Station, OpensTheLogForItsCallersBuffersAndBacksItUp) {
  PcParts pc;
  WriteFileBytes(pc.dir.path() / "KVL.INI", "[backup]\npath = usb\n");
  Station station(pc.platform());
  // Comes before the log is opened, so that the backup is already on when there is a log to copy.
  station.readKvlIni();
  ASSERT_TRUE(station.session.claim(station.dataLocation()).ok());
  QsoEntryState entry;
  // Some text has to stand in the entry line beforehand, or the check that opening clears it would
  // prove nothing.
  entry.call = "K7ABC";
  RecentQsos recent;
  // The entry is the test's own object, while the screen, keys, multipliers, panel and fatal-error
  // flag are the station's. What the open step does to the entry can therefore be read from it
  // directly afterwards.
  const LogSessionContext context{station.screen,         station.keyboard,    station.keys,
                                  station.dataLocation(), station.multipliers, entry,
                                  station.panel,          station.fatalError};

  EXPECT_TRUE(Drive(EnsureLogOpen(station, context, recent), station.keys, pc.keyboard));
  EXPECT_TRUE(station.session.log.isOpen());
  EXPECT_EQ(entry.call, "");  // a newly opened log starts the entry line afresh
  EXPECT_FALSE(station.fatalError);
  EXPECT_EQ(pc.screen.rowText(13).substr(75, 4), "   -");  // the score box's total QSOs
  EXPECT_EQ(pc.screen.rowText(16).substr(3, 2), "__");     // the log box's blank entry line
  // The copy may still be under way when the log is open, so the file is looked for only once the
  // backup is idle.
  station.backup.waitUntilIdle();
  EXPECT_TRUE(fs::exists(pc.dir.path() / "usb" / "KVL.MDB"));
}

}  // namespace
}  // namespace kvl::test
