// The built kvl on a 120 x 30 terminal: the 80 x 25 screen is cell for cell the one an 80 x 25
// terminal shows, and the panel beside it ticks with no key pressed and counts a QSO as it
// is logged.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fault_support.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "station/qso_entry_store.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int WideCols = 120, WideRows = 30;

// One cell of a pane as tmux captures it: its character and the colours and attributes of
// the escape sequences before it.
struct PaneCell {
  std::string glyph;
  std::string style;
  bool operator==(const PaneCell&) const = default;
};

// The SGR state, kept as the parameters that set each of its fields.
struct Style {
  std::string fg = "39", bg = "49";
  std::array<bool, 10> attributes{};  // bold, dim, ... by their SGR number
  std::string text() const {
    std::string out = fg + ";" + bg;
    for (std::size_t i = 0; i < attributes.size(); ++i) out += attributes[i] ? ";" + std::to_string(i) : "";
    return out;
  }
  void apply(const std::string& parameters) {
    std::vector<int> numbers;
    std::istringstream in(parameters);
    for (std::string field; std::getline(in, field, ';');) numbers.push_back(field.empty() ? 0 : std::stoi(field));
    if (numbers.empty()) numbers.push_back(0);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      if (n == 0)
        *this = Style{};
      else if (n < 10)
        attributes[static_cast<std::size_t>(n)] = true;
      else if (n >= 21 && n <= 29)
        attributes[static_cast<std::size_t>(n - 20)] = false;
      else if ((n == 38 || n == 48) && i + 2 < numbers.size()) {
        (n == 38 ? fg : bg) =
            std::to_string(n) + ":" + std::to_string(numbers[i + 1]) + ":" + std::to_string(numbers[i + 2]);
        i += 2;
      } else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97))
        fg = std::to_string(n);
      else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107))
        bg = std::to_string(n);
    }
  }
};

// The first `cols` cells of each of the first `rows` rows of a capture with colours; a row
// tmux ended early (it drops blanks at the end) is shorter.
std::vector<std::vector<PaneCell>> PaneCells(const std::string& capture, int cols, int rows) {
  std::vector<std::vector<PaneCell>> cells;
  Style style;
  std::istringstream lines(capture);
  for (std::string line; static_cast<int>(cells.size()) < rows && std::getline(lines, line);) {
    std::vector<PaneCell>& row = cells.emplace_back();
    // The whole line is read, as what tmux sets beyond the columns kept holds on the next row.
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end =
            line.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') style.apply(line.substr(i + 2, end - i - 2));
        i = end + 1;
        continue;
      }
      const unsigned char lead = static_cast<unsigned char>(line[i]);
      const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (static_cast<int>(row.size()) < cols) row.push_back({line.substr(i, size), style.text()});
      i += size;
    }
  }
  return cells;
}

// Where the two differ, as "row r col c"; empty when every cell both show is the same and
// a cell one of them dropped at a row's end is a blank on the other.
std::string FirstDifference(const std::vector<std::vector<PaneCell>>& narrow,
                            const std::vector<std::vector<PaneCell>>& wide) {
  for (std::size_t r = 0; r < std::max(narrow.size(), wide.size()); ++r) {
    const std::vector<PaneCell> none;
    const std::vector<PaneCell>& a = r < narrow.size() ? narrow[r] : none;
    const std::vector<PaneCell>& b = r < wide.size() ? wide[r] : none;
    for (std::size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
      const bool same = c < a.size() && c < b.size() ? a[c] == b[c] : (c < a.size() ? a[c] : b[c]).glyph == " ";
      if (!same) return "row " + std::to_string(r + 1) + " col " + std::to_string(c + 1);
    }
  }
  return {};
}

// The panel's clock as the pane shows it, "HH:MM:SS", or nothing.
std::optional<std::string> PanelClock(const TmuxSession& session) {
  const std::string line = PaneColumns(session.row(1), Screen::Cols + 2, 12);
  if (!line.starts_with("GMT ")) return std::nullopt;
  return line.substr(4, 8);
}

// Waits for a panel row, past its blank first column, to start with `text`.
bool PanelRowShows(const TmuxSession& session, const std::string& text) {
  return session.waitUntil([&](const std::string&) {
    for (int row = 1; row <= WideRows; ++row) {
      if (PaneColumns(session.row(row), Screen::Cols + 2, static_cast<int>(text.size())) == text) return true;
    }
    return false;
  });
}

class SidePanelEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  }
  std::optional<std::string> binary;
};

TEST_F(SidePanelEndToEnd, TheScreenBesideThePanelIsCellForCellTheEightyColumnOne) {
  TempDir narrowDir, wideDir;
  for (const TempDir* dir : {&narrowDir, &wideDir}) WriteStation(dir->path(), Station("W1AW", "NV"));
  TmuxSession narrow(KvlLine(*binary, narrowDir.path()), narrowDir.path());
  TmuxSession wide(KvlLine(*binary, wideDir.path()), wideDir.path(), WideCols, WideRows);
  for (const TmuxSession* session : {&narrow, &wide}) ASSERT_TRUE(session->waitFor(MainKeyBar)) << session->capture();
  ASSERT_TRUE(wide.waitFor("Last 60 min")) << wide.capture();

  auto sameScreen = [&] {
    return wide.waitUntil([&](const std::string&) {
      return FirstDifference(PaneCells(narrow.capture(true), Screen::Cols, Screen::Rows),
                             PaneCells(wide.capture(true), Screen::Cols, Screen::Rows))
          .empty();
    });
  };
  EXPECT_TRUE(sameScreen()) << FirstDifference(PaneCells(narrow.capture(true), Screen::Cols, Screen::Rows),
                                               PaneCells(wide.capture(true), Screen::Cols, Screen::Rows))
                            << "\n"
                            << wide.capture();

  for (TmuxSession* session : {&narrow, &wide}) {
    session->sendKeys({"F1"});
    session->sendText("c");
    session->sendKeys({"Enter"});
    session->sendText("20");
    session->sendKeys({"Enter"});
    session->sendText("W6AB");
    ASSERT_TRUE(RowShows(*session, 16, "W6AB")) << session->capture();
  }
  EXPECT_TRUE(sameScreen()) << wide.capture();
}

TEST_F(SidePanelEndToEnd, TheClockTicksWithoutAKeyAndAgreesWithTheTimeStamps) {
  TempDir dir;
  StationSettings station = Station("W1AW", "NV");
  station.gmtOffset = 3;
  WriteStation(dir.path(), station);
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), WideCols, WideRows);
  ASSERT_TRUE(session.waitFor(MainKeyBar)) << session.capture();

  // The panel's second may lag the machine's at the turn of a minute, never for long. The
  // session's kvl runs on UTC, so its local time is the system's UTC.
  SystemClock clock;
  std::string shown;
  EXPECT_TRUE(session.waitUntil([&](const std::string&) {
    shown = PanelClock(session).value_or("");
    return shown.size() == 8 &&
           shown.substr(0, 2) + shown.substr(3, 2) == TimeStamp(clock.read().utc, station.gmtOffset);
  })) << shown
      << " is not the stamp " << TimeStamp(clock.read().utc, station.gmtOffset);

  EXPECT_TRUE(session.waitUntil([&](const std::string&) {
    const std::optional<std::string> now = PanelClock(session);
    return now && *now != shown;
  })) << "the clock stayed at "
      << shown;
}

TEST_F(SidePanelEndToEnd, AQsoLoggedCountsInTheRateAtOnce) {
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), WideCols, WideRows);
  ASSERT_TRUE(session.waitFor(MainKeyBar)) << session.capture();
  ASSERT_TRUE(PanelRowShows(session, "Last 60 min        0")) << session.capture();
  session.sendKeys({"F1"});
  for (const char* field : {"c", "20", "W6ABC", "5", "SCLA"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  EXPECT_TRUE(PanelRowShows(session, "Last 60 min        1")) << session.capture();
}

TEST_F(SidePanelEndToEnd, ThePanelComesAndGoesWithTheTerminalsWidth) {
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(session.waitFor(MainKeyBar)) << session.capture();
  const std::string narrow = session.capture();
  EXPECT_EQ(narrow.find("Last 60 min"), std::string::npos);

  session.resize(WideCols, WideRows);
  EXPECT_TRUE(PanelRowShows(session, "Last 60 min        0")) << session.capture();
  session.resize(Screen::Cols, Screen::Rows);
  EXPECT_TRUE(session.waitUntil([&](const std::string& screen) { return screen == narrow; })) << session.capture();
}

}  // namespace
}  // namespace kvl::test
