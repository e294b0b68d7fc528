// The main screen: the title row, the multipliers, score and log boxes, and the entry-line helpers.
#include "station/main_screen.h"

#include <string>

#include "data/setup_file.h"
#include "data/text.h"
#include "rules/contest_totals.h"
#include "rules/number_format.h"
#include "rules/vocabulary.h"
#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/shared_log_feed.h"
#include "station/station.h"
#include "ui/field_input.h"
#include "version.h"

namespace kvl {
namespace {

// Paints the main screen at fixed rows and columns, counted from 1: first a frame with its labels,
// then the multiplier names, the counts and the recent QSOs inside it. The drawing functions take
// the screen, the colours and the data as arguments, and thin overloads fetch the same things from
// a Station. The frame has to come first, because a full one clears the screen and the score
// labels are padded across the count columns. RedrawMainScreen keeps that order and runs a due
// open step between frame and boxes, so the boxes show the totals that step left.
constexpr int FrameStyle = 5;

constexpr int MultTop = 2, MultLeft = 2, MultHeight = 10, MultWidth = 54;
constexpr int ScoreTop = 2, ScoreLeft = 60, ScoreHeight = 20, ScoreWidth = 19;
constexpr int LogTop = 14, LogLeft = 2, LogHeight = 8, LogWidth = 54;

constexpr int LabelCol = 61;
constexpr int LabelWidth = 19;
// Left edges of the counts, which are four columns wide and so end under the last letter of their
// heading: the phone count fills 65 to 68, and "Ph" stands at 67 and 68.
constexpr int PhoneCol = 65, CwCol = 70, TotalCol = 76;
constexpr int TotalsRow = 13, MultCountRow = 15, ScoreRow = 17;

// The inside of a log line, columns 4 to 56; the entry columns are screen columns, so LineCol is
// also what PrintBlankEntryLine subtracts to get offsets.
constexpr int LineCol = 4;
constexpr int LineWidth = 53;

constexpr int MultFirstRow = 4, MultLastRow = 10, MultFirstCol = 4, MultColStep = 6;

// Row 1 from here on holds the shared log's link state; the title ends at column 50.
constexpr int LinkStateCol = 71;
constexpr int GoodColour = Colour::LightGreen, WaitingColour = Colour::Yellow, BadColour = Colour::LightRed;

// Some palettes (urxvt's) draw colour 15 so close to colour 7 that a multiplier to work looks
// like one worked: in this box a bright colour is bold as well, on every terminal.
void SetMultiplierBoxColors(Screen& s, int fg, int bg) {
  s.setColors(fg, bg);
  s.setBold(fg >= 8);
}

// The fields that a blank line shows as underscores; a column left out here stays without them in
// the entry line and in the empty rows below it.
constexpr EntryColumn LineFields[] = {ModeColumn, BandColumn,   SeqColumn,     CallColumn,
                                      TimeColumn, NumberColumn, LocationColumn};

// The padding to LabelWidth covers columns 61 to 79, so a label wipes any counts already on its
// row; draw the counts afterwards.
void PrintLabel(Screen& s, int row, std::string_view label) { s.printAt(row, LabelCol, FixedWidth(label, LabelWidth)); }

void DrawScoreLabels(Screen& s, int scoreBackground) {
  s.setColors(Colour::LightGray, scoreBackground);
  PrintLabel(s, 3, "Band  Ph   Cw   Tot");
  // Bands run from 1 to 8 on rows 4 to 11, while BandTable starts at 0. The counts in DrawScoreBox
  // use the same 3 + band, so both must move together.
  for (int band = 1; band <= 8; ++band) PrintLabel(s, 3 + band, BandTable[band - 1]);
  PrintLabel(s, TotalsRow, "Tot");
  PrintLabel(s, MultCountRow, "Multipliers");
  PrintLabel(s, ScoreRow, "Score");
}

// The largest count that fits four digits, and the largest whose thousands plus "k" still fit four
// columns.
constexpr double FourDigitLimit = 9999, ThousandsLimit = 99999;

// Thousands are cut, not rounded: 10,999 QSOs are not yet 11k.
std::string CountText(double value, ScoreCounts counts) {
  // For a shared log 9,999 still prints in full and 12,345 becomes "12k"; a larger value, or a
  // position's own count, goes to FormatNumber as it is.
  if (counts == ScoreCounts::Station && value > FourDigitLimit && value <= ThousandsLimit) {
    return RightJustify(std::to_string(static_cast<long>(value) / 1000) + "k", 4);
  }
  return FormatNumber(value, 4);
}

// A zero is shown as a dash in the plain colour, so the eye finds the bands not worked yet.
void PrintCount(Screen& s, const MainScreenColors& colors, int row, int col, double value, ScoreCounts counts) {
  if (value == 0) {
    s.setColors(Colour::LightGray, colors.scoreBackground);
    // Four characters like a count, so the dash also overwrites the digits of an earlier, larger
    // number.
    s.printAt(row, col, "   -");
  } else {
    s.setColors(colors.foreground, colors.scoreBackground);
    s.printAt(row, col, CountText(value, counts));
  }
}

void PrintScore(Screen& s, const MainScreenColors& colors, double score) {
  if (score == 0) {
    s.setColors(Colour::LightGray, colors.scoreBackground);
    // Ten characters from column 70 put the dash in column 79, under the last digit of the totals
    // above.
    s.printAt(ScoreRow, CwCol, "         -");
  } else {
    s.setColors(colors.foreground, colors.scoreBackground);
    s.printAt(ScoreRow, CwCol, FormatGrouped(score));
  }
}

// Prints the fields without padding them to their widths, so the row must have been blanked first
// or the tail of a longer call would remain.
void PrintRecentQso(Screen& s, int row, const RecentQso& qso) {
  s.printAt(row, ModeColumn.col, qso.mode);
  s.printAt(row, BandColumn.col, qso.band);
  s.printAt(row, SeqColumn.col, FormatNumber(qso.seq, 4));
  s.printAt(row, CallColumn.col, qso.callsign);
  s.printAt(row, TimeColumn.col, qso.time);
  s.printAt(row, NumberColumn.col, qso.number);
  s.printAt(row, LocationColumn.col, qso.multiplier);
}

// Leaves the cursor at the start of the line, which is where PrintBlankEntryLine takes its
// starting point from.
void BlankLogLine(Screen& s, int row) {
  s.printAt(row, LineCol, std::string(LineWidth, ' '));
  s.moveTo(row, LineCol);
}

// The default is printed in light gray to set it apart from typed text; the entry line's own
// colours are put back afterwards, but the cursor stays behind the text.
void ShowEntryLineDefault(Screen& s, const MainScreenColors& colors, int col, std::string_view text) {
  s.moveTo(EntryRow, col);
  s.setColors(Colour::LightGray, colors.logBackground);
  s.print(text);
  s.setColors(colors.foreground, colors.logBackground);
}

}  // namespace

MainScreenColors MainScreenColorsOf(const StationSettings& settings) {
  return {settings.foreground, settings.multBackground, settings.scoreBackground, settings.logBackground,
          settings.logHeadingColor};
}

// The names run down the box's seven rows, then on in the next column.
ScreenCell MultiplierCell(int n) {
  // First and last row both count, which gives 7 rows. Multiplier 7 lands on row 10, column 4;
  // multiplier 8 gives (8 - 1) % 7 = 0 and 7 / 7 = 1, so row 4, column 10.
  const int rows = MultLastRow - MultFirstRow + 1;
  return {MultFirstRow + (n - 1) % rows, MultFirstCol + MultColStep * ((n - 1) / rows)};
}

// ForInitialize redraws the multipliers and score frames alone; the title, the log box and
// whatever else is on the screen stay. Either kind ends in light gray on black.
void DrawMainFrame(Screen& s, const MainScreenColors& c, FrameKind kind) {
  if (kind == FrameKind::Full) {
    s.clear();
    s.setColors(Colour::White, Colour::Black);
    // Padded to the full width, so this also blanks the link state at the end of row 1; the
    // Station overload draws it again afterwards.
    s.printAt(1, 1, FixedWidth(std::string(20, ' ') + "Marovel Contest Logging System", Screen::Cols));
  }
  SetMultiplierBoxColors(s, c.foreground, c.multBackground);
  DrawBox(s, MultTop, MultLeft, MultHeight, MultWidth, FrameStyle, " Multipliers ");

  s.setColors(c.foreground, c.scoreBackground);
  DrawBox(s, ScoreTop, ScoreLeft, ScoreHeight, ScoreWidth, FrameStyle, " Score ");
  DrawScoreLabels(s, c.scoreBackground);
  s.setColors(Colour::White, c.scoreBackground);
  s.printAt(19, 63, "KVL version " + std::string(KvlVersion));

  if (kind == FrameKind::Full) {
    s.setColors(c.foreground, c.logBackground);
    DrawBox(s, LogTop, LogLeft, LogHeight, LogWidth, FrameStyle, " Log ");
    s.setColors(c.logHeadingColor, c.logBackground);
    s.printAt(15, 3, "Mode  Band  Seq     Call       Time Nbr  Multiplier   ");
  }
  s.setColors(Colour::LightGray, Colour::Black);
}

void DrawMultiplierBox(Screen& s, const MainScreenColors& colors, const MultiplierChoice& multipliers,
                       const ContestTotals& totals) {
  for (int n = 1; n <= MultiplierCount; ++n) {
    const ScreenCell cell = MultiplierCell(n);
    s.moveTo(cell.row, cell.col);
    // MultWorked is indexed from 1 like the multiplier numbers, and a nonzero entry turns the name
    // light gray.
    SetMultiplierBoxColors(s, totals.MultWorked[n] != 0 ? Colour::LightGray : colors.foreground, colors.multBackground);
    s.print(multipliers.entry(n));
  }
  s.setColors(Colour::LightGray, Colour::Black);
}

// Repaints one name without reading the totals, so the caller decides that it is worked. A number
// outside 1 to MultiplierCount, such as 0, draws nothing.
void MarkMultiplierWorked(Screen& s, const MainScreenColors& colors, const MultiplierChoice& multipliers, int n) {
  if (n < 1 || n > MultiplierCount) return;
  const ScreenCell cell = MultiplierCell(n);
  s.moveTo(cell.row, cell.col);
  SetMultiplierBoxColors(s, Colour::LightGray, colors.multBackground);
  s.print(multipliers.entry(n));
  s.setColors(Colour::LightGray, Colour::Black);
}

// In BandModeCount the second index is 2 for phone and 1 for CW. Unlike the other boxes this one
// leaves the score box's colours set, so whatever draws next must choose its own.
void DrawScoreBox(Screen& s, const MainScreenColors& colors, const ContestTotals& t, ScoreCounts counts) {
  for (int band = 1; band <= 8; ++band) {
    PrintCount(s, colors, 3 + band, PhoneCol, t.BandModeCount[band][2], counts);
    PrintCount(s, colors, 3 + band, CwCol, t.BandModeCount[band][1], counts);
    PrintCount(s, colors, 3 + band, TotalCol, t.BandTotal[band], counts);
  }
  PrintCount(s, colors, TotalsRow, PhoneCol, t.PhoneQsos, counts);
  PrintCount(s, colors, TotalsRow, CwCol, t.CwQsos, counts);
  PrintCount(s, colors, TotalsRow, TotalCol, t.TotalQsos, counts);
  PrintCount(s, colors, MultCountRow, TotalCol, t.MultCount, counts);
  PrintScore(s, colors, t.Score);
  s.setColors(colors.foreground, colors.scoreBackground);
}

// The entry line is blanked too, so a call typed there is wiped. Recent entry k goes k + 1 rows
// below it, and an empty entry shows underscores.
void DrawLogBox(Screen& s, const MainScreenColors& colors, const RecentQsos& recent) {
  s.setColors(colors.foreground, colors.logBackground);
  BlankLogLine(s, EntryRow);
  PrintBlankEntryLine(s);
  for (int k = 0; k < static_cast<int>(recent.size()); ++k) {
    const int row = EntryRow + 1 + k;
    BlankLogLine(s, row);
    const RecentQso& qso = recent[static_cast<std::size_t>(k)];
    if (qso.empty()) {
      PrintBlankEntryLine(s);
    } else {
      PrintRecentQso(s, row, qso);
    }
  }
  s.setColors(Colour::LightGray, Colour::Black);
}

void PrintBlankEntryLine(Screen& screen) {
  // The fields sit at fixed offsets from where the line starts; nothing between them is touched.
  const int row = screen.cursorRow();
  // Offsets count from the cursor: starting at column 4, a field lands exactly on its own column.
  // The start is read once because printing moves the cursor.
  const int start = screen.cursorCol();
  for (const EntryColumn& field : LineFields) {
    screen.moveTo(row, start + field.col - LineCol);
    screen.printRepeated('_', field.width);
  }
}

void PushRecentQso(RecentQsos& recent, const RecentQso& qso, int lastSeq) {
  // Copies from the end backwards, so an entry is moved on before it is overwritten; the last one
  // drops out. The new QSO must not be a reference to one of the later entries, which have changed
  // by the time it is copied.
  for (std::size_t k = recent.size() - 1; k > 0; --k) recent[k] = recent[k - 1];
  recent[0] = qso;
  recent[0].seq = lastSeq + 1;
}

void ShowDefaultNumber(Screen& screen, const MainScreenColors& colors, std::string_view number) {
  ShowEntryLineDefault(screen, colors, NumberColumn.col, number);
}

void ShowDefaultMultiplier(Screen& screen, const MainScreenColors& colors, std::string_view multiplier) {
  ShowEntryLineDefault(screen, colors, LocationColumn.col, multiplier);
}

// Unsent changes are counted while connected; in the other states the mark tells the connection
// alone. With 3 waiting it is "Net 3>", with none "Net ok".
LinkStateMark LinkState(const SharedLogFeed& feed) {
  switch (feed.state) {
    case ServerState::Connected:
      if (feed.waiting > 0) return {"Net " + std::to_string(feed.waiting) + ">", WaitingColour};
      return {"Net ok", GoodColour};
    case ServerState::Connecting:
      return {"Net ..", Colour::LightGray};
    case ServerState::Unreachable:
    case ServerState::Refused:
      return {"Net --", BadColour};
  }
  return {};
}

void DrawLinkState(Screen& s, const SharedLogFeed& feed) {
  if (!feed.settings) return;
  const int row = s.cursorRow(), col = s.cursorCol(), fg = s.fg(), bg = s.bg();
  const LinkStateMark mark = LinkState(feed);
  s.setColors(Colour::White, Colour::Black);
  // Blanks all ten columns first, since "Net ok" after "Net 12>" would otherwise leave a stray
  // character on its left.
  s.printAt(1, LinkStateCol, std::string(Screen::Cols - LinkStateCol + 1, ' '));
  s.setColors(mark.colour, Colour::Black);
  // Right-aligned by length: the six characters of "Net ok" start at column 75 and end at 80. A
  // waiting count of up to five digits stays within the blanked columns.
  s.printAt(1, Screen::Cols + 1 - static_cast<int>(mark.text.size()), mark.text);
  s.setColors(fg, bg);
  s.moveTo(row, col);
}

void DrawMainFrame(Station& station, FrameKind kind) {
  DrawMainFrame(station.screen, MainScreenColorsOf(station.settings), kind);
  // A full frame has just wiped row 1, so the mark is drawn again; the other kind leaves that row
  // alone.
  if (kind == FrameKind::Full) DrawLinkState(station.screen, station.sharedLog);
}

void DrawMultiplierBox(Station& station) {
  DrawMultiplierBox(station.screen, MainScreenColorsOf(station.settings), station.multipliers, station.session.totals);
}

void MarkMultiplierWorked(Station& station, int n) {
  MarkMultiplierWorked(station.screen, MainScreenColorsOf(station.settings), station.multipliers, n);
}

void DrawScoreBox(Station& station) {
  // Chosen from the log at each draw, so the counts follow a change to or from a shared log.
  const ScoreCounts counts = station.session.log.sharedPosition() ? ScoreCounts::Station : ScoreCounts::Position;
  DrawScoreBox(station.screen, MainScreenColorsOf(station.settings), station.session.totals, counts);
}

Task<> RedrawMainScreen(Station& station, const LogSessionContext& context, const RecentQsos& recent) {
  station.screen.setColors(Colour::LightGray, Colour::Black);
  DrawMainFrame(station);
  if (station.session.reopenDue()) {
    co_await station.session.open(context);
    // With a fatal error the program is about to end, so neither the backup nor the boxes are
    // touched.
    if (station.fatalError) co_return;
    BringBackupUpToDate(station.session, station.backup, station.dataLocation());
  }
  // The boxes wait until after the open step, which may have reset, loaded or rebuilt the totals
  // they print.
  DrawLogBox(station.screen, MainScreenColorsOf(station.settings), recent);
  DrawMultiplierBox(station);
  DrawScoreBox(station);
}

}  // namespace kvl
