// The main screen: title, multipliers, score and log boxes, and the entry-line helpers.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"
#include "station/recent_qsos.h"
#include "ui/task.h"

namespace kvl {

struct ContestTotals;
struct LogSessionContext;
struct MultiplierChoice;
struct SharedLogFeed;
struct StationSettings;
class Station;

enum class FrameKind { Full, ForInitialize };

// The colours of the main screen as the setup gives them.
struct MainScreenColors {
  int foreground = Colour::White;
  int multBackground = Colour::Black;
  int scoreBackground = Colour::Black;
  int logBackground = Colour::Black;
  int logHeadingColor = Colour::White;
};
MainScreenColors MainScreenColorsOf(const StationSettings& settings);

// Where the name of multiplier n (1..MultiplierCount) stands in the multipliers box.
struct ScreenCell {
  int row = 0;
  int col = 0;
};
ScreenCell MultiplierCell(int n);

// Each routine draws from what it is given; the Station overloads draw the station's state.
void DrawMainFrame(Screen& screen, const MainScreenColors& colors, FrameKind kind = FrameKind::Full);
void DrawMultiplierBox(Screen& screen, const MainScreenColors& colors, const MultiplierChoice& multipliers,
                       const ContestTotals& totals);
void MarkMultiplierWorked(Screen& screen, const MainScreenColors& colors, const MultiplierChoice& multipliers, int n);
// A position's counts are its own, at most 9,999; a station's shared log counts up to ten
// positions' QSOs, and prints a count of 10,000 to 99,999 in thousands ("10k" .. "99k"), so
// it stays in its four columns.
enum class ScoreCounts { Position, Station };
void DrawScoreBox(Screen& screen, const MainScreenColors& colors, const ContestTotals& totals,
                  ScoreCounts counts = ScoreCounts::Position);
void DrawLogBox(Screen& screen, const MainScreenColors& colors, const RecentQsos& recent);

// The end of row 1 at a position of a shared log, outside the title: "Net ok" (connected,
// nothing to send), "Net 3>" (connected, 3 changes still to send), "Net .." (connecting) or
// "Net --" (unreachable or not used), as the status panel's shared-log section tells it.
struct LinkStateMark {
  std::string text;
  int colour = Colour::LightGray;
};
LinkStateMark LinkState(const SharedLogFeed& feed);
// Draws it right-aligned to column 80 (nothing without [shared-log]), keeping the cursor and
// colours, so the link's news can draw it while a field is read.
void DrawLinkState(Screen& screen, const SharedLogFeed& feed);

// The frame in the setup's colours, with the link state on row 1 when it is drawn whole.
void DrawMainFrame(Station& station, FrameKind kind = FrameKind::Full);
void DrawMultiplierBox(Station& station);
void MarkMultiplierWorked(Station& station, int n);
// At a position of a shared log the counts are the whole shared log's (ScoreCounts::Station).
void DrawScoreBox(Station& station);

void PrintBlankEntryLine(Screen& screen);
// Entry 1 becomes this QSO, with Seq = lastSeq + 1.
void PushRecentQso(RecentQsos& recent, const RecentQso& qso, int lastSeq);
void ShowDefaultNumber(Screen& screen, const MainScreenColors& colors, std::string_view number);
void ShowDefaultMultiplier(Screen& screen, const MainScreenColors& colors, std::string_view multiplier);
// Colours 7 on 0, the frame, the session's open step (over `context`) when it says the step
// is due, then the three boxes, the log box showing `recent`.
Task<> RedrawMainScreen(Station& station, const LogSessionContext& context, const RecentQsos& recent);

}  // namespace kvl
