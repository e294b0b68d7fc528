// The built kvl under tmux: first start in an empty directory, Esc, the signals that end it,
// and a terminal shrunk below 80 x 25 and grown back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string MainKeyBar = "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit";
const std::string SizeNoticeStart = "KVL needs a terminal of at least 80 x 25;";

// The box-drawing frames need a UTF-8 locale whatever the test runner's own is.
std::string KvlCommand(const std::string& binary) { return "env LC_ALL=C.UTF-8 " + ShellQuoted(binary); }

class SpineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const char* binary = std::getenv("KVL_BINARY");
    if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = binary;
  }

  bool KeyBarShown(const TmuxSession& session) const {
    return session.waitUntil([&](const std::string&) { return session.row(25) == MainKeyBar; });
  }

  TempDir dir_;
  std::string kvl_;
};

TEST_F(SpineTest, FirstStartShowsTheMainKeyBarAndEscEnds) {
  TmuxSession session(KvlCommand(kvl_), dir_.path());
  ASSERT_TRUE(KeyBarShown(session)) << session.capture();

  // The key bar is in reverse video: black on light grey.
  const std::string bar = session.row(25, true);
  EXPECT_NE(bar.find("30m"), std::string::npos) << bar;
  EXPECT_NE(bar.find("47m"), std::string::npos) << bar;
  EXPECT_LT(bar.find("47m"), bar.find("F1=Log")) << bar;

  // KVL.SYS is created empty and read as a record of zeros.
  const std::filesystem::path setup = dir_ / "KVL.SYS";
  ASSERT_TRUE(std::filesystem::exists(setup));
  const std::string bytes = ReadFileBytes(setup);
  EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos) << "KVL.SYS holds more than zeros";

  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

TEST_F(SpineTest, TypedKeysReachTheProgramAsPcKeysAndEchoInThePcCharacterSet) {
  TmuxSession session(KvlCommand(kvl_), dir_.path());
  ASSERT_TRUE(KeyBarShown(session)) << session.capture();

  // The main menu echoes what is typed on row 24: UTF-8 in, CP437 codes in the grid, and
  // the same glyphs out again. Backspace arrives as DEL and takes one character back.
  session.sendText("ab\u00F1\u00C7x");
  session.sendKeys({"BSpace"});
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return session.row(24) == "ab\u00F1\u00C7"; }))
      << session.capture();
  EXPECT_EQ(session.format("#{cursor_x} #{cursor_y}"), "4 23");

  // A letter whose PC code is F1's must not act as F1.
  session.sendText("\u00FC");
  session.sendKeys({"Enter"});
  EXPECT_TRUE(session.waitUntil([&](const std::string&) {
    return session.row(24).find_first_not_of(' ') == std::string::npos;
  })) << session.capture();
  EXPECT_EQ(session.row(25), MainKeyBar);
}

// kvl started from a shell in the pane, so that after it ends the shell shows what became of
// the terminal: its exit status and whether the tty settings are the ones before.
class SignalTest : public SpineTest, public testing::WithParamInterface<int> {
 protected:
  // The script leaves kvl's process id behind, for the test to signal it.
  std::string ShellLine() const {
    WriteFileBytes(dir_ / "run-kvl.sh", "echo $$ > kvl.pid\nexec " + KvlCommand(kvl_) + "\n");
    // The marker is split in the typed line, so that only the echo's output matches it.
    return "stty -g > before; sh run-kvl.sh; echo \"kvl ended with $?\"; stty -g > after; "
           "cmp -s before after && echo TERMINAL-RE\"\"STORED";
  }

  std::optional<pid_t> KvlPid() const {
    std::ifstream file(dir_ / "kvl.pid");
    pid_t pid = 0;
    if (file >> pid && pid > 0) return pid;
    return std::nullopt;
  }
};

TEST_P(SignalTest, RestoresTheTerminalAndClosesTheLog) {
  const int signal = GetParam();
  TmuxSession session("env PS1='$ ' ENV= sh", dir_.path());
  session.sendText(ShellLine());
  session.sendKeys({"Enter"});
  ASSERT_TRUE(KeyBarShown(session)) << session.capture();
  const std::optional<pid_t> pid = KvlPid();
  ASSERT_TRUE(pid.has_value());

  ASSERT_EQ(::kill(*pid, signal), 0);

  EXPECT_TRUE(session.waitFor("kvl ended with " + std::to_string(128 + signal))) << session.capture();
  EXPECT_TRUE(session.waitFor("TERMINAL-RESTORED")) << session.capture();
  // A log closed by its owner leaves no write-ahead file behind; a killed one does.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "KVL.MDB"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "KVL.MDB-wal"));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalTest, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup");
                         });

TEST_F(SpineTest, TooSmallATerminalGetsTheNoticeAndTheScreenComesBack) {
  TmuxSession session(KvlCommand(kvl_), dir_.path());
  ASSERT_TRUE(KeyBarShown(session)) << session.capture();
  const std::string fullScreen = session.capture();

  session.resize(60, 20);
  EXPECT_TRUE(session.waitFor(SizeNoticeStart)) << session.capture();
  EXPECT_TRUE(session.waitFor("60 x 20.")) << session.capture();
  EXPECT_EQ(session.capture().find("F1=Log"), std::string::npos);

  session.resize(80, 25);
  EXPECT_TRUE(session.waitUntil([&](const std::string& screen) { return screen == fullScreen; })) << session.capture();
}

}  // namespace
}  // namespace kvl::test
