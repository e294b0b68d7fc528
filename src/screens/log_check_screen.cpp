// The findings are made afresh each time the list is shown, so a QSO mended in F2 leaves it.
#include "screens/log_check_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contest_files/station_log_check.h"
#include "data/check_file_loader.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "station/log_session.h"
#include "station/open_log.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

// The list fills the box's rows 3 to 21.
constexpr int BoxTop = 2, BoxHeight = 20, BoxWidth = 78, FirstRow = 3, LinesShown = 19;
// Printed from column 3, a full line ends in column 78.
constexpr int LineWidth = 76;
constexpr const char* Hint = "Up/Down PgUp/PgDn Home/End move, Enter edits the QSO, Esc back";
const KeyBar CheckLabels = {"", "", "", "", "", "", "", ""};

// Both resizes cut as well as pad. "Seq 0012  " takes 10 characters and the kind 13, which leaves
// 53 for the finding's text; anything longer is cut off. The full width also overwrites whatever
// the row showed before.
std::string FindingLine(const LogFinding& finding) {
  std::string kind(FindingKindName(finding.kind));
  kind.resize(13, ' ');
  std::string line = "Seq " + FourDigits(finding.seq) + "  " + kind + finding.text;
  line.resize(LineWidth, ' ');
  return line;
}

// Holds the findings and the selected one across rounds of checking, choosing and editing, so the
// operator comes back from F2 to about the same place in the list.
class FindingList {
 public:
  explicit FindingList(const LogCheckScreenContext& p) : p_(p) {}

  Task<NextStep> run() {
    for (;;) {
      const bool read = co_await check();
      if (!read) co_return NextStep::MainScreenEntry;
      const KeyCode key = co_await choose();
      if (key == KeyCode::Esc) co_return NextStep::MainScreenEntry;
      // The index is valid here: choose() returns Enter only when there are findings, and check()
      // has clamped the selection.
      const NextStep after = co_await EditQsoAt(p_.edit, findings_[selected_].seq);
      // Leaving the edit normally leads to a new check; any other step is handed up to the caller.
      if (after != NextStep::MainScreenEntry && after != NextStep::MainMenuEntry) co_return after;
    }
  }

 private:
  Task<bool> check() {
    const StationSettings& settings = p_.edit.settings;
    const EntryContext entry{p_.edit.screen,
                             p_.keyboard,
                             settings,
                             p_.edit.multipliers,
                             p_.edit.session.totals,
                             p_.kvlIni,
                             p_.edit.log.store(),
                             {p_.workDir, settings.dataPath}};
    // Collected in a local list, so a failed read leaves the earlier findings as they were.
    std::vector<LogFinding> findings;
    const Status read = CheckEntryLog(entry, p_.checkFiles.lists(), findings);
    if (!read) {
      co_await p_.edit.log.showReadFailure(read);
      co_return false;
    }
    findings_ = std::move(findings);
    // The new list may be shorter: with the last of five findings selected (index 4) and one
    // mended, the selection moves to index 3. An empty list gives 0.
    selected_ = std::min(selected_, findings_.empty() ? 0 : findings_.size() - 1);
    co_return true;
  }

  // Enter on a finding, or Esc.
  Task<KeyCode> choose() {
    Screen& screen = p_.edit.screen;
    NormalColors(screen);
    screen.clear();
    ShowKeyBar(screen, CheckLabels, 1);
    for (;;) {
      draw();
      FieldCall field;
      // The field serves only to wait for a key: it is black on black, one blank after the hint,
      // and its text is never read.
      co_await GetFieldAt(screen, p_.edit.keys, field,
                          {MessageLineRow, static_cast<int>(std::string_view(Hint).size()) + 2, 1, FieldStyle::Plain,
                           Colour::Black, Colour::Black});
      const KeyCode key = field.key;
      if (key == KeyCode::Esc) co_return key;
      // On an empty list Enter falls through to move(), which does nothing, and the list is drawn
      // again.
      if (key == KeyCode::Enter && !findings_.empty()) co_return key;
      move(key);
    }
  }

  void move(KeyCode key) {
    // Without this the unsigned size() - 1 below would wrap round to a huge index.
    if (findings_.empty()) return;
    const std::size_t last = findings_.size() - 1;
    const std::size_t page = LinesShown;
    switch (key) {
      case KeyCode::Up:
        if (selected_ > 0) --selected_;
        break;
      case KeyCode::Down:
        selected_ = std::min(selected_ + 1, last);
        break;
      case KeyCode::PgUp:
        // Compared before subtracting, because the index is unsigned: 25 goes to 6, but 5 goes to
        // 0.
        selected_ = selected_ > page ? selected_ - page : 0;
        break;
      case KeyCode::PgDn:
        selected_ = std::min(selected_ + page, last);
        break;
      case KeyCode::Home:
        selected_ = 0;
        break;
      case KeyCode::End:
        selected_ = last;
        break;
      default:
        break;
    }
  }

  void draw() {
    Screen& screen = p_.edit.screen;
    screen.setColors(Colour::White, Colour::Black);
    const std::string title = " Log check: " + std::to_string(findings_.size()) + " findings ";
    DrawBox(screen, BoxTop, 1, BoxHeight, BoxWidth, 5, title);
    // The selected line stays in sight: the list scrolls by whole pages.
    const std::size_t top = selected_ / LinesShown * LinesShown;
    for (int line = 0; line < LinesShown; ++line) {
      // With index 20 selected, top is 19, so the page shows 19 to 37 and the bar is on the second
      // line.
      const std::size_t n = top + static_cast<std::size_t>(line);
      // The size test keeps the bar off the "No findings" line, where selected_ is 0 as well.
      const bool selected = n == selected_ && n < findings_.size();
      screen.setColors(selected ? Colour::Black : Colour::LightGray, selected ? Colour::LightGray : Colour::Black);
      std::string text = n < findings_.size() ? FindingLine(findings_[n]) : std::string(LineWidth, ' ');
      if (findings_.empty() && line == 0) {
        text = "No findings: every call is known or near none, and every time in the contest";
        text.resize(LineWidth, ' ');
      }
      screen.printAt(FirstRow + line, 3, text);
    }
    screen.setColors(Colour::LightGray, Colour::Black);
    std::string hint = Hint;
    hint.resize(MessageLineWidth, ' ');
    screen.printAt(MessageLineRow, 1, hint);
  }

  const LogCheckScreenContext& p_;
  std::vector<LogFinding> findings_;
  std::size_t selected_ = 0;
};

}  // namespace

Task<NextStep> CheckLogScreen(LogCheckScreenContext context) {
  // The check reads through the log's store, so the log must be open first.
  const bool open = co_await context.edit.log.ensureOpen();
  if (!open) co_return NextStep::MainScreenEntry;
  FindingList list(context);
  const NextStep next = co_await list.run();
  NormalColors(context.edit.screen);
  context.edit.screen.clear();
  co_return next;
}

}  // namespace kvl
