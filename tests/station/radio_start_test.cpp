// The radio is turned on from KVL.INI once KVL.SYS is read, and never on the CW port's
// device, by that name or another: opening it would raise DTR on the transmitter's key line.
// The radio's own keyer takes the CW texts only from a radio that is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/program_fixture.h"

namespace kvl::test {
namespace {

struct Case {
  const char* name;
  int cwPort;
  std::string device;  // "@" stands for the test's directory
  bool started;
};

std::vector<std::string> Notices(Program& p) {
  std::vector<std::string> texts;
  while (std::optional<std::string> text = p.notices.takeOldest()) texts.push_back(*text);
  return texts;
}

TEST(RadioStart, TheCwPortsDeviceIsRefusedAndTheRadioStaysOff) {
  // A model hamlib does not know: a radio that is started never opens its device here.
  const std::vector<Case> cases = {
      {"the CW port itself", 1, "/dev/ttyS0", false},
      {"another name for it", 1, "@/radio", false},
      {"another port", 2, "/dev/ttyS0", true},
      {"no CW port", 0, "/dev/ttyS0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fixture;
    std::filesystem::create_symlink("/dev/ttyS0", fixture.file("radio"));
    std::string device = c.device;
    if (device[0] == '@') device = fixture.dir.path().string() + device.substr(1);
    fixture.writeSetup("N7XX", "NV", 20, c.cwPort);
    WriteFileBytes(fixture.file("KVL.INI"), "[rig]\nmodel = 999999\ndevice = " + device + "\n");

    std::unique_ptr<Program> p = fixture.startProgram();
    EXPECT_EQ(p->radio.on(), c.started);
    const std::vector<std::string> expected =
        c.started ? std::vector<std::string>{}
                  : std::vector<std::string>{"KVL.INI line 3, [rig] device: " + device + " is the CW port"};
    EXPECT_EQ(Notices(*p), expected);
  }
}

TEST(RadioStart, TheRadiosKeyerTakesTheTextsOnlyWhenARadioIsOn) {
  struct KeyerCase {
    const char* name;
    std::string ini;
    std::vector<std::string> notices;
    bool keyLineKeys;
  };
  const std::string rig = "[rig]\nmodel = 999999\ndevice = /dev/null\n";
  const std::vector<KeyerCase> cases = {
      {"a radio", rig + "[cw]\nkeyer = radio\n", {}, false},
      {"no radio",
       "[cw]\nkeyer = radio\n",
       {"KVL.INI [cw] keyer = radio: no [rig] radio is on, so the CW port keys the CW"},
       true},
      {"the key line asked for", rig + "[cw]\nkeyer = dtr\n", {}, true},
      {"no [cw] section", rig, {}, true},
  };
  for (const KeyerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fixture;
    fixture.writeSetup("N7XX", "NV", 20, 2);
    WriteFileBytes(fixture.file("KVL.INI"), c.ini);
    std::unique_ptr<Program> p = fixture.startProgram();
    EXPECT_EQ(Notices(*p), c.notices);

    const std::size_t opensBefore = fixture.keyLine.opened.size();
    p->keyer.keyingEnabled = true;
    p->keyer.cwText = "E";
    p->keyer.send(p->settings);
    EXPECT_EQ(fixture.keyLine.opened.size() > opensBefore, c.keyLineKeys);
  }
}

}  // namespace
}  // namespace kvl::test
