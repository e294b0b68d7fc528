// The radio is turned on from KVL.INI once KVL.SYS is read, and never on the CW port's
// device, by that name or another: opening it would raise DTR on the transmitter's key line.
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

}  // namespace
}  // namespace kvl::test
