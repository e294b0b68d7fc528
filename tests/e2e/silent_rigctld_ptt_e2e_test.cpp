// The built kvl under tmux keying the radio's PTT through a "rigctld" that takes the connection
// and never answers (a listening socket the test holds): the message key must not hold up the
// keys typed after it, and the refusal reaches row 24 once the key-line guardian gives up.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/rigctld_process.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

void WriteMessage(const std::filesystem::path& file) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr);
  const std::vector<std::int16_t> samples(8000, 500);
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int n = 1; n <= row && std::getline(lines, line); ++n) {
  }
  return line;
}

TEST(SilentRigctldPtt, KeysTypedAfterAMessageKeyShowBeforeThePttIsRefused) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "needs tmux";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  const SilentListener rigctld;
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  ASSERT_NO_FATAL_FAILURE(WriteMessage(dir / "CQ.WAV"));
  WriteFileBytes(dir / "KVL.INI", "[rig]\nmodel = 2\ndevice = " + rigctld.address() +
                                      "\n[voice]\nf1 = CQ.WAV\nptt = radio\ndevice = null\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(RowShows(session, 25, "F8=Voice")) << session.capture();
  // The radio is never read, so the mode and the band are typed.
  session.sendKeys({"F1"});
  for (const char* field : {"p", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();

  session.sendKeys({"F1"});
  session.sendText("w6abc");
  const std::string refusal = "PTT through rigctld at " + rigctld.address();
  bool callShownFirst = false;
  const bool refused = session.waitUntil([&](const std::string& screen) {
    const bool refusalShown = RowOf(screen, 24).find(refusal) != std::string::npos;
    if (!refusalShown && RowOf(screen, 16).find("PH    20     1  w6abc") != std::string::npos) callShownFirst = true;
    return refusalShown;
  });
  EXPECT_TRUE(callShownFirst) << "the keys typed after F1 waited for the PTT's answer";
  EXPECT_TRUE(refused) << "the refused PTT is not told: " << session.capture();
  EXPECT_NE(RowOf(session.capture(), 16).find("PH    20     1  w6abc"), std::string::npos) << session.capture();
}

}  // namespace
}  // namespace kvl::test
