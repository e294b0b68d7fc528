// The built kvl's terminal shrunk to 60 x 20 and grown back in the middle of a QSO: the notice,
// then the screen exactly as it was, and the QSO goes on from the key where it stopped. (The
// same at the idle main menu is tested with the rest of the program's spine.)
#include <gtest/gtest.h>

#include <string>

#include "data/qso_text.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

TEST(ResizedWhileLogging, TheHalfTypedQsoComesBackAsItWasAndIsLogged) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  session.sendKeys({"F1"});
  for (const char* field : {"ph", "40", "W6ABC", "5", "SCLA"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, "W6ABC")) << session.capture();
  session.sendText("K7XY");  // half of the next call
  ASSERT_TRUE(RowShows(session, 16, "K7XY")) << session.capture();
  const std::string before = session.capture();

  session.resize(60, 20);
  EXPECT_TRUE(session.waitFor("KVL needs a terminal of at least 80 x 25;")) << session.capture();
  session.resize(80, 25);
  EXPECT_TRUE(session.waitUntil([&](const std::string& screen) { return screen == before; })) << session.capture();

  for (const char* field : {"Z", "7", "ALA"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(session.waitUntil([&](const std::string&) {
    return PaneColumns(session.row(17), 14, 4) == "   2" &&
           PaneColumns(session.row(17), 20, 12) == FixedWidth("K7XYZ", 12);
  })) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();
  const std::vector<kvl::Qso> log = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].call, "K7XYZ");
  EXPECT_EQ(NumberText(log[1].number), "0007");
}

}  // namespace
}  // namespace kvl::test
