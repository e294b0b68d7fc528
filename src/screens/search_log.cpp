// F6: the search parameters and the paged listing of the matching QSOs; the same listing
// serves the entry line's PgUp lookup of one call.
#include "screens/search_log.h"

#include <string>
#include <utility>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "platform/keyboard.h"
#include "screens/search_query.h"
#include "station/log_walk.h"
#include "station/open_log.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

// The listing box spans rows 3 to 21; its first line is on row 5.
constexpr int BoxTop = 3, BoxLeft = 10, BoxHeight = 18, BoxWidth = 53;
constexpr int BoxBottomRow = BoxTop + BoxHeight;
// Fourteen lines fill rows 5 to 18, which leaves the prompt on row 20 clear of them.
constexpr int LinesPerPage = 14;
constexpr int PromptRow = 20;
// The line counter stands at 1 on a fresh page, so its first line goes to row 5.
int LineRow(int counter) { return 3 + counter; }
const char* const BoxTitle = " Search Log ";

void DrawSearchBox(Screen& screen, int frameFg) {
  screen.setColors(frameFg, Colour::Black);
  DrawBox(screen, BoxTop, BoxLeft, BoxHeight, BoxWidth, 5, BoxTitle);
}

void PrintAt(Screen& screen, int fg, int row, int col, const std::string& text) {
  screen.setColors(fg, Colour::Black);
  screen.printAt(row, col, text);
}

// The key comes back as the result, while the typed text stays in the caller's `field`.
Task<KeyCode> AskField(const SearchLogContext& p, FieldCall& field, int row, int col, int width, FieldStyle style,
                       int bg) {
  co_await GetFieldAt(p.screen, p.keys, field, {row, col, width, style, Colour::White, bg});
  co_return field.key;
}

// Walks the chosen index from the seek position and shows the matching QSOs page by page.
class Listing {
 public:
  // The plan is made from the member, because the argument has been moved from by then. This
  // relies on `parameters_` being declared before `plan_`.
  Listing(const SearchLogContext& p, SearchParameters parameters)
      : p_(p), parameters_(std::move(parameters)), plan_(ChooseSearchPlan(parameters_)), signals_(p.keyboard) {}

  // Runs the listing as a loop of steps. Each record goes from ReadRecord to ShowLine or straight
  // to MoveNext, and a full page passes through PagePrompt on the way. The DrawPage step is taken
  // only once, because Seek follows it and would start the walk again; later pages call drawPage()
  // directly.
  Task<> run() {
    Step step = Step::DrawPage;
    for (;;) {
      switch (step) {
        case Step::DrawPage:
          drawPage(Colour::LightGray);
          step = Step::Seek;
          break;
        case Step::Seek:
          step = seek();
          break;
        case Step::ReadRecord:
          step = co_await readRecord();
          break;
        case Step::ShowLine:
          step = showLine();
          break;
        case Step::PagePrompt:
          step = co_await pagePrompt();
          break;
        case Step::MoveNext:
          // Shown and skipped records both come through here, so this is the one place where the
          // walk advances.
          p_.log.store().next(walk_);
          step = Step::ReadRecord;
          break;
        case Step::Completed:
          co_await completed();
          co_return;
        case Step::Done:
          co_return;
      }
    }
  }

 private:
  // Completed waits for a last key before the listing closes; Done closes it at once.
  enum class Step { DrawPage, Seek, ReadRecord, ShowLine, PagePrompt, MoveNext, Completed, Done };

  void drawPage(int frameFg) {
    DrawSearchBox(p_.screen, frameFg);
    PrintAt(p_.screen, Colour::LightGray, 4, 12, "Mode Band Seq   Time  Callsign      Nbr   Mult");
    // Goes back to 1 with each fresh frame, so the next line lands on row 5 again.
    counter_ = 1;
  }

  Step seek() {
    walk_ = p_.log.store().walk(plan_.order, plan_.seekKeys);
    return Step::ReadRecord;
  }

  Task<Step> readRecord() {
    // Tested before walk_.qso() is used, since there is no record to read at the end.
    if (walk_.atEnd()) co_return co_await endOfWalk();
    signals_.recordRead();
    // The trailing blanks wipe out the rest of the longer page prompt, which shares this row.
    PrintAt(p_.screen, Colour::LightGray, PromptRow, 12, "Searching file....                         ");
    switch (MatchRecord(parameters_, plan_.scanKey, walk_.qso())) {
      case Match::Show:
        co_return Step::ShowLine;
      case Match::Skip:
        co_return Step::MoveNext;
      case Match::End:
        co_return Step::Completed;
    }
    // Gives the coroutine a result on every path, should the match hold none of the three values.
    co_return Step::Completed;
  }

  Step showLine() {
    // Text typed at the page prompt keeps the page going below row 18; a line that would
    // fall below the box starts a new page instead, so nothing runs off the screen.
    if (LineRow(counter_ + 1) > BoxBottomRow) drawPage(Colour::White);
    ++counter_;
    const Qso& r = walk_.qso();
    const int row = LineRow(counter_);
    PrintAt(p_.screen, Colour::White, row, 13,
            std::string(ModeText(r.mode)) + "  " + std::string(BandText(r.band)) + "  " + SeqText(r.seq) + "  " +
                TimeText(r.time) + "  " + r.call);
    PrintAt(p_.screen, Colour::White, row, 48,
            NumberText(r.number) + "  " + r.location + " " + (r.newMultiplier ? "*" : " "));
    // After the fourteenth line `counter_` is 15 and the prompt comes up. The test is >= because a
    // page that was kept goes on past 15, and then each further line prompts again.
    return counter_ >= LinesPerPage + 1 ? Step::PagePrompt : Step::MoveNext;
  }

  Task<Step> pagePrompt() {
    PrintAt(p_.screen, Colour::LightGray, PromptRow, 12, "Press CR to continue or ESC to exit...");
    const KeyCode key = co_await AskField(p_, field_, PromptRow, 50, 0, FieldStyle::Plain, p_.settings.logBackground);
    // Esc leaves without the closing "Search completed" prompt.
    if (key == KeyCode::Esc) co_return Step::Done;
    // Enter alone starts a clean page, while typed text keeps the old one. Either way the walk
    // moves on, since the current record is already on the screen.
    if (field_.text.empty()) drawPage(Colour::White);
    co_return Step::MoveNext;
  }

  // The end of the table, or a page that could not be read, which is no "not found".
  Task<Step> endOfWalk() {
    const Status read = walk_.read();
    if (read) co_return Step::Completed;
    // Ends in Done, so a listing cut short by a failed read is not announced as completed.
    co_await p_.log.showReadFailure(read);
    co_return Step::Done;
  }

  Task<> completed() {
    PrintAt(p_.screen, Colour::LightGray, PromptRow, 12, "Search completed. Press CR to continue...");
    // The key is not looked at: whichever one ends the field ends the listing.
    co_await AskField(p_, field_, PromptRow, 53, 0, FieldStyle::Plain, p_.settings.logBackground);
  }

  // Held by reference, so the context must outlive the listing; SearchLog and LookUpCall each keep
  // their own copy of it for that long.
  const SearchLogContext& p_;
  SearchParameters parameters_;
  SearchPlan plan_;
  LogStore::QsoCursor walk_;
  SignalCheckedWalk signals_;
  FieldCall field_;
  int counter_ = 1;
};

// The four parameter fields; each keeps its value until Enter is pressed in it.
class ParameterEntry {
 public:
  explicit ParameterEntry(const SearchLogContext& p) : p_(p) {}

  // Asks the fields in order from Mode to Mult and then runs the listing. Enter in the last field
  // starts it, and so does F6 in any field; Esc leaves without a search.
  Task<> run() {
    Step step = Step::Frame;
    for (;;) {
      switch (step) {
        case Step::Frame:
          drawFrame();
          step = Step::Labels;
          break;
        case Step::Labels:
          printLabels();
          step = Step::ModeField;
          break;
        case Step::ModeField:
          // Mode has no field before it, so F1 leads back to the labels, as does a key without a
          // meaning. They are printed again and the mode is asked once more.
          step = co_await askParameter(8, 2, parameters_.mode, {Step::Labels, Step::Labels, Step::BandField});
          break;
        case Step::BandField:
          step = co_await askParameter(9, 3, parameters_.band, {Step::ModeField, Step::BandField, Step::CallField});
          break;
        case Step::CallField:
          step = co_await askParameter(10, 12, parameters_.call,
                                       {Step::BandField, Step::CallField, Step::MultiplierField});
          break;
        case Step::MultiplierField:
          step = co_await askParameter(11, 5, parameters_.multiplier,
                                       {Step::CallField, Step::MultiplierField, Step::Listing});
          break;
        case Step::Listing: {
          // Takes a copy of the parameters as they stand and lives in this block until its run has
          // ended.
          Listing listing(p_, parameters_);
          co_await listing.run();
          co_return;
        }
        case Step::Leave:
          co_return;
      }
    }
  }

 private:
  enum class Step { Frame, Labels, ModeField, BandField, CallField, MultiplierField, Listing, Leave };
  // Where F1, a key without a meaning and Enter lead from a field.
  struct Moves {
    Step previous, again, next;
  };

  void drawFrame() {
    ShowKeyBar(p_.screen, KeyBar{"", "", "", "", "", "F6=Start", "", ""}, 1);
    DrawSearchBox(p_.screen, Colour::White);
    PrintAt(p_.screen, Colour::LightGray, 5, 12, "Enter search parameters.  Press F6 to");
    PrintAt(p_.screen, Colour::LightGray, 6, 12, "begin searching.");
  }

  void printLabels() {
    PrintAt(p_.screen, Colour::LightGray, 8, 12, "Mode:");
    PrintAt(p_.screen, Colour::LightGray, 9, 12, "Band:");
    PrintAt(p_.screen, Colour::LightGray, 10, 12, "Call:");
    PrintAt(p_.screen, Colour::LightGray, 11, 12, "Mult:");
  }

  Task<Step> askParameter(int row, int width, std::string& parameter, Moves moves) {
    const KeyCode key = co_await AskField(p_, field_, row, 18, width, FieldStyle::Underscored, Colour::Black);
    switch (key) {
      case KeyCode::Esc:
        co_return Step::Leave;
      case KeyCode::F6:
        // Goes to the listing without storing this field's text, so the search uses the values
        // confirmed with Enter so far.
        co_return Step::Listing;
      case KeyCode::F1:
        co_return moves.previous;
      case KeyCode::Enter:
        break;
      default:
        co_return moves.again;
    }
    // Enter on an empty field clears the parameter, which the search then treats as not given.
    parameter = ToUpper(field_.text);
    // The band is stored right-justified, so a typed 80 finds " 80".
    if (!parameters_.band.empty()) parameters_.band = RightJustify(parameters_.band, BandTextWidth);
    co_return moves.next;
  }

  const SearchLogContext& p_;
  FieldCall field_;
  // Starts out empty, so F6 in the first field lists the whole log in Seq order.
  SearchParameters parameters_;
};

}  // namespace

// The context is taken by value, so the copy lives as long as this coroutine and `entry` can refer
// to it throughout.
Task<NextStep> SearchLog(SearchLogContext p) {
  const bool open = co_await p.log.ensureOpen();
  if (open) {
    ParameterEntry entry(p);
    co_await entry.run();
  }
  // The fields and the listing leave their own colours set, so the usual ones are put back before
  // the main screen returns.
  p.screen.setColors(Colour::LightGray, Colour::Black);
  co_return NextStep::MainScreenEntry;
}

Task<> LookUpCall(SearchLogContext p, std::string call) {
  const bool open = co_await p.log.ensureOpen();
  if (!open) co_return;
  SearchParameters parameters;
  parameters.lookup = true;
  // In lookup mode the call is compared exactly, so it has to be in upper case like the stored
  // ones.
  parameters.call = ToUpper(call);
  Listing listing(p, parameters);
  co_await listing.run();
  p.screen.setColors(Colour::LightGray, Colour::Black);
}

}  // namespace kvl
