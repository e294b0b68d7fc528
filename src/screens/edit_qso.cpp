// F2: find a QSO by its sequence number, change one of its items or delete it, and keep
// KVL.DAT in step so the totals reloaded on leaving show the change.
#include "screens/edit_qso.h"

#include <cmath>
#include <string>

#include "data/qso_text.h"
#include "data/text.h"
#include "screens/edit_items.h"
#include "station/open_log.h"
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

KeyCode AskField(Program& p, int row, int col, int width, FieldCharacters characters = FieldCharacters::Any) {
  FieldCall& field = p.field;
  GetFieldAt(p.screen, p.keyboard, field,
             {row, col, width, FieldStyle::Underscored, Colour::White, Colour::Black, characters});
  return field.key;
}

// The KVL.DAT record counting QSOs of this mode on this band; 0 for a value outside the tables.
int BandModeRecordOf(const std::string& mode, const std::string& band) {
  int m = ModeIndex(mode);
  int b = BandIndex(band);
  return m > 0 && b > 0 ? TotalsFile::BandModeRecord(b, m) : 0;
}

class EditScreen {
 public:
  explicit EditScreen(Program& p) : p_(p) {}

  NextStep run() {
    Step step = Step::SeqPrompt;
    for (;;) {
      switch (step) {
        case Step::SeqPrompt:
          step = seqPrompt();
          break;
        case Step::RecordView:
          step = recordView();
          break;
        case Step::ItemPrompt:
          step = itemPrompt();
          break;
        case Step::ChangeItem:
          step = changeItem();
          break;
        case Step::DeleteDialog:
          step = deleteDialog();
          break;
        case Step::Leave:
          return leave();
      }
    }
  }

 private:
  // Mode, band and multiplier as KVL.DAT counts the current record.
  struct Booked {
    std::string mode, band, multiplier;
  };

  Step seqPrompt() {
    DrawEditBox(p_.screen);
    PrintLabel(p_.screen, 8, 12, "Edit Seq # ");
    KeyCode key = AskField(p_, 8, 22, 4);
    std::string text = p_.field.text;
    switch (key) {
      case KeyCode::Esc:
        return Step::Leave;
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
        return Step::SeqPrompt;
    }
    if (LeadingNumber(text) == 0 || text.size() > 4) {
      refuse("Seq " + text + ": a number 1-9999, or L for the last");
      return Step::SeqPrompt;
    }
    clearRefusal();
    text.insert(0, 4 - text.size(), '0');
    switch (findRecord(text)) {
      case Found::Record:
        return Step::RecordView;
      case Found::Nothing:
        p_.screen.bell();
        PrintLabel(p_.screen, MessageLineRow, 1, "*** Record not found ***");
        return Step::SeqPrompt;
      case Found::ReadFailed:
        ShowLogReadFailure(p_, found_.read());
        return Step::SeqPrompt;
    }
    return Step::SeqPrompt;
  }

  std::string lastSeqText() const { return FourDigits(p_.totals.LastSeq); }

  enum class Found { Record, Nothing, ReadFailed };

  // The first QSO at or after the sequence number, so a deleted number shows the next one;
  // a number names a QSO of this position only.
  Found findRecord(const std::string& seq) {
    found_ = p_.log.findBySeq(seq);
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

  Step itemPrompt() {
    PrintLabel(p_.screen, 17, 12, "Enter item number to change, press DELETE to delete");
    PrintLabel(p_.screen, 18, 12, "this record or ESC to exit: ");
    switch (AskField(p_, 18, 39, 2)) {
      case KeyCode::Esc:
        return Step::SeqPrompt;
      case KeyCode::Del:
        return Step::DeleteDialog;
      case KeyCode::Enter:
        break;
      default:
        return Step::ItemPrompt;
    }
    long number = std::lround(LeadingNumber(p_.field.text));
    if (number < 1 || number > 6) {
      refuse("Item " + p_.field.text + ": 1 to 6");
      return Step::ItemPrompt;
    }
    clearRefusal();
    item_ = static_cast<EditItem>(number);
    return Step::ChangeItem;
  }

  Step changeItem() {
    int row = 9 + static_cast<int>(item_);
    switch (AskField(p_, row, 30, EditItemWidth(item_), FieldCharacters::PrintableAscii)) {
      case KeyCode::Esc:
        clearRefusal();
        return Step::RecordView;
      case KeyCode::Enter:
        break;
      default:
        return Step::ChangeItem;
    }
    const EditValue typed = AcceptEditItem(item_, p_.field.text, p_.multipliers);
    if (!typed.value) {
      refuse(typed.refusal);
      return Step::ChangeItem;
    }
    clearRefusal();
    storeItem(*typed.value);
    return Step::RecordView;
  }

  // The record is rewritten first; only a change that reached the disk is booked.
  void storeItem(const std::string& value) {
    Qso before = record_;
    StoreEditItem(record_, item_, value, p_.clock.now(), p_.settings.gmtOffset);
    // The radio's frequency belongs to the band it was read on.
    if (record_.band != before.band) record_.frequencyHz.reset();
    if (Status stored = p_.log.update(found_, record_); !stored) {
      record_ = before;
      reportFailure("QSO not changed: ", stored);
      return;
    }
    BringBackupUpToDate(p_);
    if (EditItemMarksChange(item_)) changed_ = true;
    switch (item_) {
      case EditItem::Mode:
        bookMode(value);
        break;
      case EditItem::Band:
        bookBand(value);
        break;
      case EditItem::Multiplier:
        bookMultiplier(TrimRight(value));
        break;
      default:
        break;
    }
  }

  void bookMode(const std::string& mode) {
    if (mode == booked_.mode) return;
    moveCount(BandModeRecordOf(booked_.mode, booked_.band), BandModeRecordOf(mode, booked_.band));
    booked_.mode = mode;
  }

  void bookBand(const std::string& band) {
    if (band == booked_.band) return;
    moveCount(BandModeRecordOf(booked_.mode, booked_.band), BandModeRecordOf(booked_.mode, band));
    booked_.band = band;
  }

  void bookMultiplier(const std::string& multiplier) {
    if (multiplier == booked_.multiplier) return;
    moveCount(MultiplierNumber(p_.multipliers, booked_.multiplier), MultiplierNumber(p_.multipliers, multiplier));
    booked_.multiplier = multiplier;
  }

  // One QSO leaves the count of record `from` and joins that of `to`; 0 stands for no record.
  void moveCount(int from, int to) {
    if (from > 0) reportIfFailed(p_.totalsFile.decrement(from));
    if (to > 0) reportIfFailed(p_.totalsFile.increment(to));
  }

  Step deleteDialog() {
    PrintLabel(p_.screen, 19, 12, "Delete this log entry? Yes-No:           ");
    switch (AskField(p_, 19, 43, 3)) {
      case KeyCode::Esc:
        return Step::RecordView;
      case KeyCode::Enter:
        break;
      default:
        return Step::DeleteDialog;
    }
    std::string answer = ToUpper(p_.field.text);
    if (answer == "YES" || answer == "NO") clearRefusal();
    if (answer == "YES") return deleteRecord() ? Step::SeqPrompt : Step::RecordView;
    if (answer == "NO") return Step::RecordView;
    refuse("Delete " + answer + ": YES or NO");
    return Step::DeleteDialog;
  }

  bool deleteRecord() {
    if (Status deleted = p_.log.remove(found_); !deleted) {
      reportFailure("QSO not deleted: ", deleted);
      return false;
    }
    BringBackupUpToDate(p_);
    changed_ = true;
    moveCount(BandModeRecordOf(booked_.mode, booked_.band), 0);
    moveCount(MultiplierNumber(p_.multipliers, booked_.multiplier), 0);
    return true;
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

  void reportIfFailed(const Status& status) {
    if (!status) reportFailure("KVL.DAT not updated: ", status);
  }

  void reportFailure(const std::string& what, const Status& status) {
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    ShowMessage(p_.screen, p_.keyboard, what + status.message(), MessageKind::Problem);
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

  Program& p_;
  // The QSO found, where the log holds it, and as this screen shows and changes it.
  LogStore::QsoCursor found_;
  Qso record_;
  Booked booked_;
  EditItem item_ = EditItem::Mode;
  bool changed_ = false;
  bool refusalShown_ = false;
};

}  // namespace

NextStep EditQso(Program& p) {
  if (!EnsureLogOpen(p)) return NextStep::MainScreenEntry;
  return EditScreen(p).run();
}

}  // namespace kvl
