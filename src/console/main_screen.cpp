// The main screen: the title row, the multipliers, score and log boxes, and the entry-line helpers.
#include "console/main_screen.h"

#include <string>

#include "console/open_log.h"
#include "console/qso_entry_line.h"
#include "data/text.h"
#include "rules/number_format.h"

namespace kvl {
namespace {

// Draws the main screen at fixed positions from the totals, settings and recent QSOs held in
// Program. RedrawMainScreen sets the order: frame and labels first, then the open step if it is
// due, then the contents of the three boxes. DrawMultiplierBox also stores where it put each
// multiplier, and MarkMultiplierWorked repaints a single cell from those positions, so the box
// must have been drawn before a cell is marked. PushRecentQso changes only the list; the new entry
// shows when DrawLogBox next runs.
constexpr int FrameStyle = 5;

constexpr int MultTop = 2, MultLeft = 2, MultHeight = 10, MultWidth = 54;
constexpr int ScoreTop = 2, ScoreLeft = 60, ScoreHeight = 20, ScoreWidth = 19;
constexpr int LogTop = 14, LogLeft = 2, LogHeight = 8, LogWidth = 54;

constexpr int LabelCol = 61;
constexpr int LabelWidth = 19;
constexpr int PhoneCol = 65, CwCol = 70, TotalCol = 76;
constexpr int TotalsRow = 13, MultCountRow = 15, ScoreRow = 17;

constexpr int LineCol = 4;
constexpr int LineWidth = 53;

// Seven rows to a column put the 58 multipliers in nine columns: number 8 starts the second at
// column 10, and numbers 57 and 58 stand in the ninth at column 52.
constexpr int MultFirstRow = 4, MultLastRow = 10, MultFirstCol = 4, MultColStep = 6;
constexpr int MultiplierCount = 58;

constexpr EntryColumn LineFields[] = {ModeColumn, BandColumn,   SeqColumn,     CallColumn,
                                      TimeColumn, NumberColumn, LocationColumn};

// The label is padded across columns 61 to 79, which hold the counts too, so printing labels wipes
// the numbers and DrawScoreBox has to follow.
void PrintLabel(Screen& s, int row, std::string_view label) { s.printAt(row, LabelCol, FixedWidth(label, LabelWidth)); }

void DrawScoreLabels(Screen& s, int scoreBackground) {
  s.setColors(7, scoreBackground);
  PrintLabel(s, 3, "Band  Ph   Cw   Tot");
  for (int band = 1; band <= 8; ++band) PrintLabel(s, 3 + band, BandTable[band - 1]);
  PrintLabel(s, TotalsRow, "Tot");
  PrintLabel(s, MultCountRow, "Multipliers");
  PrintLabel(s, ScoreRow, "Score");
}

// A zero is shown as a dash in the plain colour, so the eye finds the bands not worked yet.
void PrintCount(Program& p, int row, int col, double value) {
  Screen& s = p.screen;
  if (value == 0) {
    s.setColors(7, p.settings.scoreBackground);
    // Three blanks before the dash fill the four columns of a count, so digits from an earlier
    // drawing do not remain beside it.
    s.printAt(row, col, "   -");
  } else {
    s.setColors(p.settings.foreground, p.settings.scoreBackground);
    s.printAt(row, col, FormatNumber(value, 4));
  }
}

void PrintScore(Program& p) {
  Screen& s = p.screen;
  if (p.totals.Score == 0) {
    s.setColors(7, p.settings.scoreBackground);
    // Ten characters from column 70 put this dash in column 79, under the dashes of the total
    // column.
    s.printAt(ScoreRow, CwCol, "         -");
  } else {
    s.setColors(p.settings.foreground, p.settings.scoreBackground);
    s.printAt(ScoreRow, CwCol, FormatGrouped(p.totals.Score));
  }
}

void PrintRecentQso(Screen& s, int row, const RecentQso& qso) {
  s.printAt(row, ModeColumn.col, qso.mode);
  s.printAt(row, BandColumn.col, qso.band);
  s.printAt(row, SeqColumn.col, FormatNumber(qso.seq, 4));
  s.printAt(row, CallColumn.col, qso.callsign);
  s.printAt(row, TimeColumn.col, qso.time);
  s.printAt(row, NumberColumn.col, qso.number);
  s.printAt(row, LocationColumn.col, qso.multiplier);
}

void BlankLogLine(Screen& s, int row) {
  s.printAt(row, LineCol, std::string(LineWidth, ' '));
  // PrintBlankEntryLine starts from the cursor, so the cursor must be back at the start of the
  // line after the blanks are printed.
  s.moveTo(row, LineCol);
}

void ShowEntryLineDefault(Program& p, int col, std::string_view text) {
  Screen& s = p.screen;
  s.moveTo(EntryRow, col);
  s.setColors(7, p.settings.logBackground);
  s.print(text);
  // The default is shown in colour 7; what is printed after it takes the operator's foreground
  // again.
  s.setColors(p.settings.foreground, p.settings.logBackground);
}

}  // namespace

void DrawMainFrame(Program& p, FrameKind kind) {
  Screen& s = p.screen;
  const StationSettings& c = p.settings;
  // ForInitialize leaves the title row and the log box as they are on the screen and redraws only
  // the other two frames.
  if (kind == FrameKind::Full) {
    s.clear();
    s.setColors(15, 0);
    s.printAt(1, 1, FixedWidth(std::string(20, ' ') + "Marovel Contest Logging System", Screen::Cols));
  }
  s.setColors(c.foreground, c.multBackground);
  DrawBox(s, MultTop, MultLeft, MultHeight, MultWidth, FrameStyle, " Multipliers ");

  s.setColors(c.foreground, c.scoreBackground);
  DrawBox(s, ScoreTop, ScoreLeft, ScoreHeight, ScoreWidth, FrameStyle, " Score ");
  DrawScoreLabels(s, c.scoreBackground);
  s.setColors(15, c.scoreBackground);
  s.printAt(19, 63, "KVL version 2.5");

  if (kind == FrameKind::Full) {
    s.setColors(c.foreground, c.logBackground);
    DrawBox(s, LogTop, LogLeft, LogHeight, LogWidth, FrameStyle, " Log ");
    s.setColors(c.logHeadingColor, c.logBackground);
    s.printAt(15, 3, "Mode  Band  Seq     Call       Time Nbr  Multiplier   ");
  }
  s.setColors(7, 0);
}

void DrawMultiplierBox(Program& p) {
  Screen& s = p.screen;
  int row = MultFirstRow;
  int col = MultFirstCol;
  for (int n = 1; n <= MultiplierCount; ++n) {
    s.moveTo(row, col);
    s.setColors(p.totals.MultWorked[n] != 0 ? 7 : p.settings.foreground, p.settings.multBackground);
    s.print(p.multipliers.entry(n));
    // Kept for MarkMultiplierWorked, which repaints this one entry without walking the grid again.
    p.MultRow[n] = row;
    p.MultCol[n] = col;
    if (++row > MultLastRow) {
      row = MultFirstRow;
      col += MultColStep;
    }
  }
  s.setColors(7, 0);
}

void MarkMultiplierWorked(Program& p, int n) {
  // A number outside 1 to 58 has no cell in the grid, so it is ignored before it can index the
  // position tables.
  if (n < 1 || n > MultiplierCount) return;
  Screen& s = p.screen;
  s.moveTo(p.MultRow[n], p.MultCol[n]);
  s.setColors(7, p.settings.multBackground);
  s.print(p.multipliers.entry(n));
  s.setColors(7, 0);
}

void DrawScoreBox(Program& p) {
  const ContestTotals& t = p.totals;
  for (int band = 1; band <= 8; ++band) {
    // The second index is the mode, 1 for CW and 2 for phone, the reverse of the column order on
    // the screen.
    PrintCount(p, 3 + band, PhoneCol, t.BandModeCount[band][2]);
    PrintCount(p, 3 + band, CwCol, t.BandModeCount[band][1]);
    PrintCount(p, 3 + band, TotalCol, t.BandTotal[band]);
  }
  PrintCount(p, TotalsRow, PhoneCol, t.PhoneQsos);
  PrintCount(p, TotalsRow, CwCol, t.CwQsos);
  PrintCount(p, TotalsRow, TotalCol, t.TotalQsos);
  PrintCount(p, MultCountRow, TotalCol, t.MultCount);
  PrintScore(p);
  p.screen.setColors(p.settings.foreground, p.settings.scoreBackground);
}

void DrawLogBox(Program& p) {
  Screen& s = p.screen;
  s.setColors(p.settings.foreground, p.settings.logBackground);
  BlankLogLine(s, EntryRow);
  PrintBlankEntryLine(s);
  for (int k = 0; k < static_cast<int>(p.recent.size()); ++k) {
    const int row = EntryRow + 1 + k;
    BlankLogLine(s, row);
    const RecentQso& qso = p.recent[static_cast<std::size_t>(k)];
    if (qso.empty()) {
      PrintBlankEntryLine(s);
    } else {
      PrintRecentQso(s, row, qso);
    }
  }
  s.setColors(7, 0);
}

void PrintBlankEntryLine(Screen& screen) {
  // The fields sit at fixed offsets from where the line starts; nothing between them is touched.
  const int row = screen.cursorRow();
  // Read before the loop, as moving and printing change the cursor. A line starting at column 4
  // puts the fields in their own columns; one starting at column 10 shifts them all by 6.
  const int start = screen.cursorCol();
  for (const EntryColumn& field : LineFields) {
    screen.moveTo(row, start + field.col - LineCol);
    screen.printRepeated('_', field.width);
  }
}

void PushRecentQso(Program& p, const RecentQso& qso) {
  // Copying from the end moves each entry down before it is overwritten; the oldest drops out.
  for (std::size_t k = p.recent.size() - 1; k > 0; --k) p.recent[k] = p.recent[k - 1];
  p.recent[0] = qso;
  // Replaces whatever number the caller passed: with LastSeq at 41 the entry shows 42, so this
  // must run before LastSeq is raised for the same QSO.
  p.recent[0].seq = p.totals.LastSeq + 1;
}

void ShowDefaultNumber(Program& p, std::string_view number) { ShowEntryLineDefault(p, NumberColumn.col, number); }

void ShowDefaultMultiplier(Program& p, std::string_view multiplier) {
  ShowEntryLineDefault(p, LocationColumn.col, multiplier);
}

void RedrawMainScreen(Program& p) {
  p.screen.setColors(7, 0);
  DrawMainFrame(p);
  // The open step writes its progress on the screen and resets or reloads the totals, so it runs
  // after the frame has cleared the screen and before the boxes show those totals. After a fatal
  // error the boxes stay undrawn.
  if (p.session.reopenDue()) {
    OpenLog(p);
    if (p.fatalError) return;
  }
  DrawLogBox(p);
  DrawMultiplierBox(p);
  DrawScoreBox(p);
}

}  // namespace kvl
