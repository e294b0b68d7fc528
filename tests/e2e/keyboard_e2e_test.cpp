// The built kvl under tmux fed raw key bytes: the encodings of other terminals' keys, sequences
// no key has, keys typed while the terminal is too small, and characters no log field takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/qso_text.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string SizeNoticeStart = "KVL needs a terminal of at least 80 x 25;";

// The entry line's key bar has no F-key labels without a CW port, only ESC=Exit.
bool EntryLineOpen(const TmuxSession& session) {
  return session.waitUntil([&](const std::string&) {
    const std::string bar = session.row(25);
    return bar != MainKeyBar && bar.find("ESC=Exit") != std::string::npos;
  });
}

// Esc out of the entry line, with the pause that keeps the next key from reading as Alt plus it.
void LeaveEntryLine(TmuxSession& session) {
  session.sendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

// What the process has taken with read(2) so far, from the kernel's count.
std::uint64_t BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

bool WaitForBytesRead(pid_t pid, std::uint64_t atLeast) {
  const auto giveUp = std::chrono::steady_clock::now() + TmuxSession::DefaultTimeout;
  while (BytesRead(pid) < atLeast) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool PrintableAscii(const std::string& text) {
  for (const char ch : text) {
    if (ch < 32 || ch > 126) return false;
  }
  return true;
}

struct SequenceCase {
  const char* name;
  std::string bytes;
  bool opensEntryLine;  // otherwise the main menu stays, waiting
};

TEST(KeyBytesEndToEnd, OtherTerminalsKeysWorkAndUnknownSequencesNeverEndTheProgram) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  const std::vector<SequenceCase> cases = {
      {"F1 of PuTTY, rxvt and VT220", "\x1b[11~", true},
      {"F1 of the Linux console", "\x1b[[A", true},
      {"F1 of xterm", "\x1bOP", true},
      {"F1 with Ctrl in xterm's form", "\x1b[1;5P", true},
      {"Home as ESC [ H", "\x1b[H", true},
      {"Home of rxvt", "\x1b[7~", true},
      {"Right in application mode", "\x1bOC", true},
      {"End as ESC [ F", "\x1b[F", false},
      {"End of VT220", "\x1b[4~", false},
      {"a private CSI", "\x1b[?25;1x", false},
      {"a CSI with an intermediate", "\x1b[2 q", false},
      {"an unknown SS3", "\x1bOz", false},
      {"an unknown tilde key", "\x1b[99~", false},
      {"a sequence cut short", "\x1b[1", false},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    session.sendBytes(c.bytes);
    if (c.opensEntryLine) {
      ASSERT_TRUE(EntryLineOpen(session)) << session.capture();
      LeaveEntryLine(session);
      ASSERT_TRUE(MainMenuShown(session)) << session.capture();
      continue;
    }
    // Still at the menu and still running: the next F1 opens the entry line.
    session.sendKeys({"F1"});
    ASSERT_TRUE(EntryLineOpen(session)) << session.capture();
    LeaveEntryLine(session);
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  }
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

TEST(KeyBytesEndToEnd, KeysTypedWhileTheTerminalIsTooSmallChangeNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  const std::optional<pid_t> pid = KvlPid(dir.path());
  ASSERT_TRUE(pid);

  session.sendKeys({"F1"});
  TypeFields(session, {"ph", "40", "W6ABC", "5", "SCLA"});
  ASSERT_TRUE(RowShows(session, 17, "W6ABC")) << session.capture();
  LeaveEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  const std::string before = session.capture();

  session.resize(80, 24);
  ASSERT_TRUE(session.waitFor(SizeNoticeStart)) << session.capture();
  // F5, YES, Enter initializes the log; F1 and five fields would log a QSO.
  const std::string blind = "\x1b[15~YES\r\x1bOPph\r40\rK7XY\r7\rALA\r";
  const std::uint64_t readBefore = BytesRead(*pid);
  session.sendBytes(blind);
  ASSERT_TRUE(WaitForBytesRead(*pid, readBefore + blind.size())) << "kvl never read the keys";
  session.resize(80, 25);
  EXPECT_TRUE(session.waitUntil([&](const std::string& screen) { return screen == before; })) << session.capture();

  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();
  const std::vector<kvl::Qso> log = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].call, "W6ABC");
}

// The bells kvl rang, counted in its output as tmux hands it over: one BEL each time the
// terminal is brought up to date after a refused key.
class BellCounter {
 public:
  BellCounter(TmuxSession& session, std::filesystem::path file) : file_(std::move(file)) {
    session.copyOutputTo(file_);
  }

  int count() const {
    std::ifstream output(file_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
  }

  bool ringsAfter(int before) const {
    const auto giveUp = std::chrono::steady_clock::now() + TmuxSession::DefaultTimeout;
    while (count() <= before) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  std::filesystem::path file_;
};

// Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and a typed A umlaut.
const std::vector<std::pair<const char*, std::string>> RefusedKeys = {
    {"Ctrl-C", "\x03"}, {"Ctrl-S", "\x13"}, {"Ctrl-Q", "\x11"}, {"Ctrl-Z", "\x1a"}, {"A umlaut", "\xc3\x84"},
};

// Types `head`, each refused key with a bell for it, then `tail` and Enter.
void TypeWithRefusedKeys(TmuxSession& session, const BellCounter& bells, const std::string& head,
                         const std::string& tail) {
  session.sendText(head);
  for (const auto& [name, bytes] : RefusedKeys) {
    const int before = bells.count();
    session.sendBytes(bytes);
    ASSERT_TRUE(bells.ringsAfter(before)) << name << " after " << head << " rang no bell";
  }
  session.sendText(tail);
  session.sendKeys({"Enter"});
}

TEST(KeyBytesEndToEnd, ControlCharactersAndLettersBeyondAsciiRingAndNeverReachTheLog) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  const BellCounter bells(session, dir / "output");

  session.sendKeys({"F1"});
  TypeFields(session, {"ph", "40"});
  ASSERT_NO_FATAL_FAILURE(TypeWithRefusedKeys(session, bells, "W6", "ABC"));
  ASSERT_NO_FATAL_FAILURE(TypeWithRefusedKeys(session, bells, "5", ""));
  ASSERT_NO_FATAL_FAILURE(TypeWithRefusedKeys(session, bells, "SC", "LA"));
  ASSERT_TRUE(RowShows(session, 17, "W6ABC")) << session.capture();
  LeaveEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  // The edit screen's call and number items: F2, QSO 1, items 4 and 5.
  session.sendKeys({"F2"});
  TypeFields(session, {"1", "4"});
  ASSERT_NO_FATAL_FAILURE(TypeWithRefusedKeys(session, bells, "K7", "XY"));
  ASSERT_TRUE(RowShows(session, 13, "K7XY")) << session.capture();
  TypeFields(session, {"5"});
  ASSERT_NO_FATAL_FAILURE(TypeWithRefusedKeys(session, bells, "1", "2"));
  ASSERT_TRUE(RowShows(session, 14, "0012")) << session.capture();
  LeaveEntryLine(session);
  LeaveEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<kvl::Qso> log = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].call, "K7XY");
  EXPECT_EQ(NumberText(log[0].number), "0012");
  EXPECT_EQ(log[0].location, "SCLA");
  EXPECT_TRUE(PrintableAscii(RecordText(log[0]))) << RecordText(log[0]);
}

}  // namespace
}  // namespace kvl::test
