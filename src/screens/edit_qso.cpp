// F2: find a QSO by its sequence number, change one of its items or delete it, and keep
// KVL.DAT in step so the totals reloaded on leaving show the change.
#include "screens/edit_qso.h"

#include <cmath>
#include <string>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "platform/clock.h"
#include "rules/vocabulary.h"
#include "screens/edit_items.h"
#include "station/log_session.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "ui/field_input.h"
#include "ui/message_fit.h"

namespace kvl {
namespace {

enum class Step { SeqPrompt, RecordView, ItemPrompt, ChangeItem, DeleteDialog, Leave };

// The item rows of the record view; the input field of item n is on row 9 + n.
struct ItemRow {
  const char* label;
  EditItem item;
};
const ItemRow ItemRows[] = {
    {"1. Mode.......... ", EditItem::Mode},   {"2. Band.......... ", EditItem::Band},
    {"3. Time.......... ", EditItem::Time},   {"4. Callsign...... ", EditItem::Callsign},
    {"5. Number........ ", EditItem::Number}, {"6. Multiplier.... ", EditItem::Multiplier},
};

void PrintLabel(Screen& screen, int row, int col, const std::string& text) {
  screen.setColors(Colour::LightGray, Colour::Black);
  screen.printAt(row, col, text);
}

void PrintValue(Screen& screen, const std::string& text) {
  screen.setColors(Colour::White, Colour::Black);
  screen.print(text);
}

void DrawEditBox(Screen& screen) {
  screen.setColors(Colour::White, Colour::Black);
  DrawBox(screen, 6, 10, 15, 53, 5, " Edit ");
}

Task<KeyCode> AskField(const EditQsoContext& p, FieldCall& field, int row, int col, int width,
                       FieldCharacters characters = FieldCharacters::Any) {
  co_await GetFieldAt(p.screen, p.keys, field,
                      {row, col, width, FieldStyle::Underscored, Colour::White, Colour::Black, characters});
  co_return field.key;
}

// The KVL.DAT record counting QSOs of this mode on this band; 0 for a value outside the tables.
int BandModeRecordOf(const std::string& mode, const std::string& band) {
  int m = ModeIndex(mode);
  int b = BandIndex(band);
  return m > 0 && b > 0 ? TotalsFile::BandModeRecord(b, m) : 0;
}

class EditScreen {
 public:
  explicit EditScreen(const EditQsoContext& p) : p_(p) {}

  // Opened on one QSO, the screen shows it at once and Esc at its items leaves.
  Task<NextStep> run(int openedSeq = 0) {
    leavesFromItems_ = openedSeq > 0 && findRecord(FourDigits(openedSeq)) == Found::Record;
    Step step = leavesFromItems_ ? Step::RecordView : Step::SeqPrompt;
    for (;;) {
      switch (step) {
        case Step::SeqPrompt:
          step = co_await seqPrompt();
          break;
        case Step::RecordView:
          step = recordView();
          break;
        case Step::ItemPrompt:
          step = co_await itemPrompt();
          break;
        case Step::ChangeItem:
          step = co_await changeItem();
          break;
        case Step::DeleteDialog:
          step = co_await deleteDialog();
          break;
        case Step::Leave:
          co_return leave();
      }
    }
  }

 private:
  // Mode, band and multiplier as KVL.DAT counts the current record.
  struct Booked {
    std::string mode, band, multiplier;
  };

  Task<Step> seqPrompt() {
    DrawEditBox(p_.screen);
    PrintLabel(p_.screen, 8, 12, "Edit Seq # ");
    KeyCode key = co_await AskField(p_, field_, 8, 22, 4);
    std::string text = field_.text;
    switch (key) {
      case KeyCode::Esc:
        co_return Step::Leave;
      case KeyCode::Home:
        text = "0001";
        break;
      case KeyCode::End:
        text = lastSeqText();
        break;
      case KeyCode::Enter:
        if (text == "L") text = lastSeqText();
        break;
      default:
        co_return Step::SeqPrompt;
    }
    if (LeadingNumber(text) == 0 || text.size() > 4) {
      refuse("Seq " + text + ": a number 1-9999, or L for the last");
      co_return Step::SeqPrompt;
    }
    clearRefusal();
    text.insert(0, 4 - text.size(), '0');
    switch (findRecord(text)) {
      case Found::Record:
        co_return Step::RecordView;
      case Found::Nothing:
        p_.screen.bell();
        PrintLabel(p_.screen, MessageLineRow, 1, "*** Record not found ***");
        co_return Step::SeqPrompt;
      case Found::ReadFailed:
        co_await p_.log.showReadFailure(found_.read());
        co_return Step::SeqPrompt;
    }
    co_return Step::SeqPrompt;
  }

  std::string lastSeqText() const { return FourDigits(p_.session.totals.LastSeq); }

  enum class Found { Record, Nothing, ReadFailed };

  // The first QSO at or after the sequence number, so a deleted number shows the next one;
  // a number names a QSO of this position only.
  Found findRecord(const std::string& seq) {
    found_ = p_.log.store().findBySeq(seq);
    if (found_.atEnd()) return found_.read() ? Found::Nothing : Found::ReadFailed;
    record_ = found_.qso();
    booked_ = {TrimRight(ModeText(record_.mode)), std::string(BandText(record_.band)), record_.location};
    return Found::Record;
  }

  Step recordView() {
    DrawEditBox(p_.screen);
    PrintLabel(p_.screen, 8, 12, "Edit Seq # ");
    PrintValue(p_.screen, SeqText(record_.seq));
    int row = 10;
    for (const ItemRow& item : ItemRows) {
      PrintLabel(p_.screen, row++, 12, item.label);
      PrintValue(p_.screen, EditItemText(record_, item.item));
    }
    return Step::ItemPrompt;
  }

  Task<Step> itemPrompt() {
    PrintLabel(p_.screen, 17, 12, "Enter item number to change, press DELETE to delete");
    PrintLabel(p_.screen, 18, 12, "this record or ESC to exit: ");
    const KeyCode key = co_await AskField(p_, field_, 18, 39, 2);
    switch (key) {
      case KeyCode::Esc:
        co_return leavesFromItems_ ? Step::Leave : Step::SeqPrompt;
      case KeyCode::Del:
        co_return Step::DeleteDialog;
      case KeyCode::Enter:
        break;
      default:
        co_return Step::ItemPrompt;
    }
    long number = std::lround(LeadingNumber(field_.text));
    if (number < 1 || number > 6) {
      refuse("Item " + field_.text + ": 1 to 6");
      co_return Step::ItemPrompt;
    }
    clearRefusal();
    item_ = static_cast<EditItem>(number);
    co_return Step::ChangeItem;
  }

  Task<Step> changeItem() {
    int row = 9 + static_cast<int>(item_);
    const KeyCode key = co_await AskField(p_, field_, row, 30, EditItemWidth(item_), FieldCharacters::PrintableAscii);
    switch (key) {
      case KeyCode::Esc:
        clearRefusal();
        co_return Step::RecordView;
      case KeyCode::Enter:
        break;
      default:
        co_return Step::ChangeItem;
    }
    const EditValue typed = AcceptEditItem(item_, field_.text, p_.multipliers);
    if (!typed.value) {
      refuse(typed.refusal);
      co_return Step::ChangeItem;
    }
    clearRefusal();
    co_await storeItem(*typed.value);
    co_return Step::RecordView;
  }

  // The record is rewritten first; only a change that reached the disk is booked.
  Task<> storeItem(const std::string& value) {
    Qso before = record_;
    StoreEditItem(record_, item_, value, p_.clock.now(), p_.settings.gmtOffset);
    // The radio's frequency belongs to the band it was read on.
    if (record_.band != before.band) record_.frequencyHz.reset();
    if (Status stored = p_.log.store().update(found_, record_); !stored) {
      record_ = before;
      co_await reportFailure("QSO not changed: ", stored);
      co_return;
    }
    p_.log.bringBackupUpToDate();
    if (EditItemMarksChange(item_)) changed_ = true;
    switch (item_) {
      case EditItem::Mode:
        co_await bookMode(value);
        break;
      case EditItem::Band:
        co_await bookBand(value);
        break;
      case EditItem::Multiplier:
        co_await bookMultiplier(TrimRight(value));
        break;
      default:
        break;
    }
  }

  Task<> bookMode(const std::string& mode) {
    if (mode == booked_.mode) co_return;
    co_await moveCount(BandModeRecordOf(booked_.mode, booked_.band), BandModeRecordOf(mode, booked_.band));
    booked_.mode = mode;
  }

  Task<> bookBand(const std::string& band) {
    if (band == booked_.band) co_return;
    co_await moveCount(BandModeRecordOf(booked_.mode, booked_.band), BandModeRecordOf(booked_.mode, band));
    booked_.band = band;
  }

  Task<> bookMultiplier(const std::string& multiplier) {
    if (multiplier == booked_.multiplier) co_return;
    co_await moveCount(MultiplierNumber(p_.multipliers, booked_.multiplier),
                       MultiplierNumber(p_.multipliers, multiplier));
    booked_.multiplier = multiplier;
  }

  // One QSO leaves the count of record `from` and joins that of `to`; 0 stands for no record.
  Task<> moveCount(int from, int to) {
    if (from > 0) co_await reportIfFailed(p_.session.totalsFile.decrement(from));
    if (to > 0) co_await reportIfFailed(p_.session.totalsFile.increment(to));
  }

  Task<Step> deleteDialog() {
    PrintLabel(p_.screen, 19, 12, "Delete this log entry? Yes-No:           ");
    const KeyCode key = co_await AskField(p_, field_, 19, 43, 3);
    switch (key) {
      case KeyCode::Esc:
        co_return Step::RecordView;
      case KeyCode::Enter:
        break;
      default:
        co_return Step::DeleteDialog;
    }
    std::string answer = ToUpper(field_.text);
    if (answer == "YES" || answer == "NO") clearRefusal();
    if (answer == "YES") co_return co_await deleteRecord() ? Step::SeqPrompt : Step::RecordView;
    if (answer == "NO") co_return Step::RecordView;
    refuse("Delete " + answer + ": YES or NO");
    co_return Step::DeleteDialog;
  }

  Task<bool> deleteRecord() {
    if (Status deleted = p_.log.store().remove(found_); !deleted) {
      co_await reportFailure("QSO not deleted: ", deleted);
      co_return false;
    }
    p_.log.bringBackupUpToDate();
    changed_ = true;
    co_await moveCount(BandModeRecordOf(booked_.mode, booked_.band), 0);
    co_await moveCount(MultiplierNumber(p_.multipliers, booked_.multiplier), 0);
    co_return true;
  }

  // Row 24 says why a prompt asks again, until a value is taken; no key is waited for.
  void refuse(const std::string& text) {
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    ClearMessageLine(p_.screen);
    p_.screen.setColors(Colour::White, Colour::Black);
    p_.screen.printAt(MessageLineRow, 1, FitMessage(text, "", MessageLineWidth));
    refusalShown_ = true;
  }

  void clearRefusal() {
    if (!refusalShown_) return;
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    ClearMessageLine(p_.screen);
    refusalShown_ = false;
  }

  Task<> reportIfFailed(const Status& status) {
    if (!status) co_await reportFailure("KVL.DAT not updated: ", status);
  }

  Task<> reportFailure(const std::string& what, const Status& status) {
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    co_await ShowMessage(p_.screen, p_.keys, what + status.message(), MessageKind::Problem);
  }

  // After a change the redraw reopens the log and reloads the totals from KVL.DAT, and the
  // recent lines, which may show the old values, are dropped.
  NextStep leave() {
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    if (changed_) {
      p_.recent = RecentQsos{};
      p_.entry.previousMode.clear();
      p_.entry.previousBand.clear();
      p_.session.requestReopen();
    }
    return NextStep::MainScreenEntry;
  }

  const EditQsoContext& p_;
  FieldCall field_;
  // The QSO found, where the log holds it, and as this screen shows and changes it.
  LogStore::QsoCursor found_;
  Qso record_;
  Booked booked_;
  EditItem item_ = EditItem::Mode;
  bool changed_ = false;
  bool refusalShown_ = false;
  bool leavesFromItems_ = false;
};

}  // namespace

Task<NextStep> EditQso(EditQsoContext p) {
  const bool open = co_await p.log.ensureOpen();
  if (!open) co_return NextStep::MainScreenEntry;
  EditScreen screen(p);
  co_return co_await screen.run();
}

Task<NextStep> EditQsoAt(EditQsoContext p, int seq) {
  const bool open = co_await p.log.ensureOpen();
  if (!open) co_return NextStep::MainScreenEntry;
  EditScreen screen(p);
  co_return co_await screen.run(seq);
}

}  // namespace kvl
