// The radio's frequency kept with a QSO belongs to its band: an Edit that moves the QSO to
// another band forgets it, any other change keeps it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "screens/edit_qso.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

TEST(EditQso, AnotherBandForgetsTheRadiosFrequency) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // after the record view of QSO 1 is shown
    std::string freq;
  };
  const std::vector<Case> cases = {
      {"another band", {"2\r", "40\r"}, ""},
      {"the same band again", {"2\r", "20\r"}, "14250000"},
      {"another mode", {"1\r", "cw\r"}, "14250000"},
      {"another call", {"4\r", "k6xyz\r"}, "14250000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture fresh;
    fresh.writeSetup("N7XX", "NV");
    kvl::Qso qso = MakeQso(1, "PH", " 20", "W6ABC", "SBEN", "1602", "0005");
    qso.frequencyHz = 14250000;
    std::unique_ptr<Program> program = StartWithLog(fresh, {qso});
    fresh.keyboard.type("1\r");
    Feed(fresh.keyboard, c.keys);
    fresh.keyboard.press(Keys::Esc).press(Keys::Esc);
    EXPECT_EQ(Drive(*program, EditQso(EditContextOf(*program))), NextStep::MainScreenEntry);

    std::optional<kvl::Qso> stored = StoredQso(*program, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(FreqText(*stored), c.freq);
  }
}

}  // namespace
}  // namespace kvl::test
