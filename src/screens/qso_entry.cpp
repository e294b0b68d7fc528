// The entry line as a state machine: one step per field setup, input and check, one loop.
#include "screens/qso_entry.h"

#include <optional>
#include <string>
#include <utility>

#include "data/text.h"
#include "rules/county_line.h"
#include "rules/dupe_rule.h"
#include "rules/location_hints.h"
#include "rules/time_of_day.h"
#include "rules/vocabulary.h"
#include "screens/qso_entry_cw.h"
#include "screens/qso_entry_hints.h"
#include "screens/qso_entry_location.h"
#include "screens/qso_entry_rig.h"
#include "screens/qso_entry_rules.h"
#include "station/logged_station.h"
#include "station/main_screen.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_store.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

using Step = QsoEntryStep;

// Seq has four digits; a higher number would be cut and collide with a logged QSO.
constexpr int HighestSeq = 9999;

// The completion checks run in this order; a later entry point skips the checks before it.
enum class CheckFrom { Time, Call, Number, Location };

// What the key that ended a field asks for, before each field decides what it means there.
enum class FieldKey { Accept, AcceptEmpty, Leave, Left, Home, PgUp, MessageKey, FreeText, News, Other };

FieldKey Classify(KeyCode key, bool cwActive) {
  switch (key) {
    case KeyCode::Enter:
      return FieldKey::Accept;
    case KeyCode::Right:
      return FieldKey::AcceptEmpty;
    case KeyCode::Esc:
      return FieldKey::Leave;
    case KeyCode::Left:
      return FieldKey::Left;
    case KeyCode::Home:
      return FieldKey::Home;
    case KeyCode::PgUp:
      return FieldKey::PgUp;
    case KeyCode::News:
      return FieldKey::News;
    case KeyCode::Ins:
      return cwActive ? FieldKey::FreeText : FieldKey::Other;
    default:
      return cwActive && FunctionKeyNumber(key) != 0 ? FieldKey::MessageKey : FieldKey::Other;
  }
}

struct Typed {
  FieldKey key;
  KeyCode code;
  std::string text;  // empty after Right, which takes the field's default
};

// Zeros in front, the last four characters kept.
std::string LeadingZeros(const std::string& text) {
  const std::string padded = std::string(4, '0') + text;
  return padded.substr(padded.size() - 4);
}

class QsoEntryLine {
 public:
  explicit QsoEntryLine(Program& p) : p_(p), e_(p.entry) {}

  NextStep run(Step step) {
    for (;;) {
      switch (step) {
        case Step::ModeField:
          step = modeField();
          break;
        case Step::BandField:
          step = bandField();
          break;
        case Step::NewQso:
          step = newQso();
          break;
        case Step::CallSetup:
          step = callSetup();
          break;
        case Step::CallInput:
          step = callInput();
          break;
        case Step::TimeDisplay:
          step = timeDisplay();
          break;
        case Step::TimeSetup:
          step = timeSetup();
          break;
        case Step::TimeInput:
          step = timeInput();
          break;
        case Step::NumberSetup:
          step = numberSetup();
          break;
        case Step::NumberInput:
          step = numberInput();
          break;
        case Step::LocationSetup:
          step = locationSetup();
          break;
        case Step::LocationInput:
          step = locationInput();
          break;
        case Step::CompletionChecks:
          step = completionChecks();
          break;
        case Step::StoreQso:
          step = storeQso();
          break;
        case Step::LookUpCall:
          step = lookUpCall();
          break;
        case Step::Leave:
          ShowPartialCalls(p_, "");  // the calls belong to the line being left
          return NextStep::MainMenuEntry;
      }
    }
  }

 private:
  // Background news waits while row 24 warns of a dupe or says why a location was refused.
  Typed read(EntryColumn column, FieldFullWatch onFull = nullptr) {
    showWaitingNotice();
    ReadEntryField(p_, column, nullptr, std::move(onFull));
    return typedInField();
  }

  Typed readCall(FieldEditWatch onEdit) {
    showWaitingNotice();
    ReadCallField(p_, std::move(onEdit));
    return typedInField();
  }

  void showWaitingNotice() {
    if (!e_.dupeShown && !e_.refusalShown) ShowWaitingNotice(p_.screen, p_.notices);
  }

  Typed typedInField() const {
    const FieldKey key = Classify(p_.field.key, e_.cwActive);
    return Typed{key, p_.field.key, key == FieldKey::AcceptEmpty ? std::string() : p_.field.text};
  }

  Step modeField() {
    ShowEntryKeyBar(p_, false);
    BlankEntryLine(p_, ModeColumn.col);
    const Typed typed = read(ModeColumn);
    switch (typed.key) {
      case FieldKey::Leave:
      case FieldKey::Left:
        return Step::Leave;
      case FieldKey::Home:
        return Step::ModeField;
      default:  // every other key accepts the text as Enter does
        return acceptMode(typed.text);
    }
  }

  Step acceptMode(const std::string& text) {
    const std::string typed = text.empty() ? ModeDefault(p_) : text;
    const std::optional<std::string> mode = NormaliseMode(typed);
    if (!mode) {
      e_.cwActive = false;
      ShowRefusal(p_, EntryModeRefusal(typed));
      return Step::ModeField;
    }
    ClearRefusal(p_);
    SetEntryMode(p_, *mode);
    PrintEntryValue(p_, ModeColumn.col, e_.mode);
    return Step::BandField;
  }

  Step bandField() {
    ShowEntryKeyBar(p_, false);
    BlankEntryLine(p_, BandColumn.col);
    const Typed typed = read(BandColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        return Step::Leave;
      case FieldKey::Left:
      case FieldKey::Home:
        return Step::ModeField;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        return acceptBand(typed.text);
      default:
        return Step::BandField;
    }
  }

  Step acceptBand(std::string text) {
    if (text.empty()) {
      text = BandDefault(p_);
      PrintEntryValue(p_, BandColumn.col, text);
    }
    const int band = NormaliseBand(text);
    if (band == 0) {
      ShowRefusal(p_, BandRefusal(text));
      return Step::BandField;
    }
    ClearRefusal(p_);
    e_.band = std::string(BandTable[static_cast<std::size_t>(band - 1)]);
    PrintEntryValue(p_, BandColumn.col, e_.band);
    KeepModeAndBand(p_);
    return Step::NewQso;
  }

  Step newQso() {
    PrintEntryValue(p_, ModeColumn.col, e_.mode);
    PrintEntryValue(p_, BandColumn.col, e_.band);
    const int next = p_.totals.LastSeq + 1;
    if (next > HighestSeq) {
      e_.dupeShown = false;  // the warning belonged to the QSO before; it must not come back
      ShowProblem(p_, "Log full: " + std::to_string(HighestSeq) + " is the highest sequence number");
      return Step::Leave;
    }
    e_.nextSeq = next;
    e_.nextSeqText = FourDigits(next);
    PrintEntryValue(p_, SeqColumn.col, RightJustify(std::to_string(next), SeqColumn.width));
    return Step::CallSetup;
  }

  Step callSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    e_.completing = false;
    e_.defaultCall.clear();
    e_.defaultNumber.clear();
    e_.defaultLocation.clear();
    e_.call.clear();
    e_.dupe = false;
    e_.dupeResult = DupeResult{};
    e_.mobile = MobileCheck{};
    ClearMessageLine(p_);
    e_.dupeShown = false;
    e_.refusalShown = false;
    ShowPartialCalls(p_, "");
    BlankEntryLine(p_, CallColumn.col);
    return Step::CallInput;
  }

  Step callInput() {
    const Typed typed = readCall([&p = p_](const std::string& text) { ShowPartialCalls(p, text); });
    switch (typed.key) {
      case FieldKey::News:
        FollowRadioOnLine(p_);
        return Step::CallInput;
      case FieldKey::Leave:
        return Step::Leave;
      case FieldKey::Left:
        return Step::BandField;
      case FieldKey::Home:
        return Step::ModeField;
      case FieldKey::MessageKey:
        SendMessageKey(p_, FunctionKeyNumber(typed.code));
        return Step::CallInput;
      case FieldKey::FreeText:
        SendFreeText(p_);
        return Step::CallSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        return acceptCall(typed.text);
      default:
        return Step::CallSetup;
    }
  }

  Step acceptCall(std::string text) {
    if (text.empty()) {
      text = e_.defaultCall;
      PrintEntryValue(p_, CallColumn.col, text);
    }
    if (text.size() == 1 && e_.cwActive) {
      SendCw(p_, text);
      return Step::CallSetup;
    }
    e_.call = ToUpper(text);
    if (!e_.call.empty()) {
      PrintEntryValue(p_, CallColumn.col, e_.call);
      checkDupe();
    }
    e_.defaultCall = e_.call;
    if (e_.completing) {
      if (e_.dupeShown && !e_.time.empty() && !e_.number.empty() && !e_.location.empty()) return Step::LocationSetup;
      checkFrom_ = CheckFrom::Call;
      return Step::CompletionChecks;
    }
    e_.time = TimeStamp(p_.clock.now(), p_.settings.gmtOffset);
    BlankEntryLine(p_, TimeColumn.col);
    return Step::TimeDisplay;
  }

  // The earlier location becomes the default only: a location the operator already typed
  // for this QSO (the call filled in last) is his and is not replaced behind his back.
  void checkDupe() {
    const LoggedStation logged = ReadLoggedStation(p_.log, e_.call, p_.totals.QsoCount);
    e_.dupeResult = CheckDupe(logged, e_.call, e_.mode, e_.band);
    if (!e_.dupeResult.read) ShowLogReadFailure(p_, e_.dupeResult.read);
    e_.dupe = e_.dupeResult.dupe;
    LookUpStationLocations(p_, logged);
    // A logged QSO's location is the station's latest word; the call history's is older.
    const std::optional<std::string> offered =
        e_.dupeResult.defaultLocation ? e_.dupeResult.defaultLocation : HistoryLocation(p_, e_.call);
    if (offered) e_.defaultLocation = *offered;
    if (e_.dupe) {
      ClearMessageLine(p_);  // a background notice may stand there, longer than the warning
      ShowDupeMessage(p_, true);
      e_.dupeShown = true;
    } else if (offered) {
      ShowDefaultMultiplier(p_, e_.defaultLocation);
    }
    UseEntryColors(p_);
  }

  Step timeDisplay() {
    e_.time = LeadingZeros(e_.time);
    PrintEntryValue(p_, TimeColumn.col, e_.time);
    if (e_.completing) {
      checkFrom_ = CheckFrom::Time;
      return Step::CompletionChecks;
    }
    return Step::NumberSetup;
  }

  Step timeSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    BlankEntryLine(p_, TimeColumn.col);
    return Step::TimeInput;
  }

  Step timeInput() {
    const Typed typed = read(TimeColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        return Step::Leave;
      case FieldKey::Left:
      case FieldKey::Home:
        return Step::CallSetup;
      case FieldKey::PgUp:
        return Step::LookUpCall;
      case FieldKey::MessageKey:
        SendMessageKey(p_, FunctionKeyNumber(typed.code));
        return Step::TimeInput;
      case FieldKey::FreeText:
        SendFreeText(p_);
        return Step::TimeSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        return acceptTime(typed.text);
      default:
        return Step::TimeSetup;
    }
  }

  Step acceptTime(const std::string& text) {
    if (text.empty()) {
      e_.time = TimeStamp(p_.clock.now(), p_.settings.gmtOffset);
      return Step::TimeDisplay;
    }
    if (text.size() == 1 && e_.cwActive) {
      SendCw(p_, text);
      return Step::TimeSetup;
    }
    if (!AllDigits(text) || !IsTimeOfDay(LeadingZeros(text))) {
      ShowRefusal(p_, EntryTimeRefusal(text));
      return Step::TimeSetup;
    }
    ClearRefusal(p_);
    e_.time = text;
    return Step::TimeDisplay;
  }

  Step numberSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    e_.completing = false;
    BlankEntryLine(p_, NumberColumn.col);
    if (!e_.defaultLocation.empty()) ShowDefaultMultiplier(p_, e_.defaultLocation);
    return Step::NumberInput;
  }

  Step numberInput() {
    const Typed typed = read(NumberColumn, [&p = p_](char refused) { ShowRefusal(p, NumberFullRefusal(refused)); });
    switch (typed.key) {
      case FieldKey::Leave:
        return Step::Leave;
      case FieldKey::Left:
        return e_.dupeShown || e_.call.empty() ? Step::CallSetup : Step::TimeSetup;
      case FieldKey::Home:
        return Step::CallSetup;
      case FieldKey::PgUp:
        return Step::LookUpCall;
      case FieldKey::MessageKey:
        SendMessageKey(p_, FunctionKeyNumber(typed.code));
        return Step::NumberInput;
      case FieldKey::FreeText:
        SendFreeText(p_);
        return Step::NumberSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        return acceptNumber(typed.text);
      default:
        return Step::NumberSetup;
    }
  }

  Step acceptNumber(std::string text) {
    if (text.empty()) {
      text = e_.defaultNumber;
      PrintEntryValue(p_, NumberColumn.col, text);
    }
    if (text.empty()) {
      if (e_.completing) return Step::NumberInput;
      e_.number.clear();
      return Step::LocationSetup;
    }
    // Checked before it becomes the number, so a text sent as Morse never lingers as one.
    if (!AllDigits(text)) {
      if (e_.cwActive) SendCw(p_, text);
      ShowRefusal(p_, NumberRefusal(text));
      return Step::NumberSetup;
    }
    ClearRefusal(p_);
    e_.number = LeadingZeros(text);
    PrintEntryValue(p_, NumberColumn.col, e_.number);
    e_.defaultNumber = e_.number;
    if (e_.dupe) {
      ShowDupeMessage(p_, true);
      e_.dupeShown = true;
    }
    if (e_.completing) {
      checkFrom_ = CheckFrom::Number;
      return Step::CompletionChecks;
    }
    return Step::LocationSetup;
  }

  Step locationSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    e_.completing = false;
    BlankEntryLine(p_, LocationColumn.col);
    return Step::LocationInput;
  }

  Step locationInput() {
    const Typed typed = read(LocationColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        return Step::Leave;
      case FieldKey::Left:
        if (!typed.text.empty()) e_.defaultLocation = typed.text;
        return Step::NumberSetup;
      case FieldKey::Home:
        return Step::CallSetup;
      case FieldKey::PgUp:
        return Step::LookUpCall;
      case FieldKey::MessageKey:
        SendMessageKey(p_, FunctionKeyNumber(typed.code));
        return Step::LocationInput;
      case FieldKey::FreeText:
        SendFreeText(p_);
        return Step::LocationSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        return acceptLocation(typed.text);
      default:
        return Step::LocationSetup;
    }
  }

  Step acceptLocation(std::string text) {
    if (text.empty()) {
      text = e_.defaultLocation;
      PrintEntryValue(p_, LocationColumn.col, text);
    }
    if (text.empty()) return Step::LocationSetup;
    const EnteredLocation entered = CheckEnteredLocation(p_.multipliers, text);
    PrintEntryValue(p_, LocationColumn.col, entered.shown);
    if (!entered.valid) {
      if (e_.cwActive) SendCw(p_, text);
      ShowRefusal(p_, LocationRefusal(HintForRefusedLocation(p_.multipliers, text)));
      return Step::LocationSetup;
    }
    if (!sequenceNumbersLeft(entered)) {
      if (e_.cwActive) SendCw(p_, text);
      ShowRefusal(p_, LogFullRefusal(entered.shown, e_.nextSeq));
      return Step::LocationSetup;
    }
    ClearRefusal(p_);
    e_.location = entered.shown;
    e_.defaultLocation = e_.location;
    if (e_.completing) {
      checkFrom_ = CheckFrom::Location;
      return Step::CompletionChecks;
    }
    ShowEntryKeyBar(p_, false);
    checkFrom_ = CheckFrom::Time;
    return Step::CompletionChecks;
  }

  // A county line takes a sequence number for each of its QSOs.
  bool sequenceNumbersLeft(const EnteredLocation& entered) const {
    return e_.nextSeq + static_cast<int>(entered.locations.size()) - 1 <= HighestSeq;
  }

  Step completionChecks() {
    const std::optional<Step> missing = firstMissingField();
    if (!missing) return Step::StoreQso;
    e_.completing = true;
    return *missing;
  }

  std::optional<Step> firstMissingField() const {
    if (checkFrom_ <= CheckFrom::Time && e_.time.empty()) return Step::TimeInput;
    if (checkFrom_ <= CheckFrom::Call && e_.call.empty()) return Step::CallInput;
    if (checkFrom_ <= CheckFrom::Number && e_.number.empty()) return Step::NumberInput;
    if (e_.location.empty()) return Step::LocationInput;
    return std::nullopt;
  }

  Step storeQso() {
    e_.completing = false;
    if (HoldLocationDupe(p_)) return Step::LocationSetup;
    const std::string call = e_.call;
    const StoreOutcome outcome = StoreQso(p_);
    if (!outcome.stored) {
      // Everything typed stays on the line; Enter in the location field tries again.
      ShowProblem(p_, DataFileMessage(p_, "QSO not logged:", "KVL.MDB", outcome.problem));
      return Step::LocationSetup;
    }
    NoteLoggedLocations(p_, call);
    if (!outcome.problem) ShowProblem(p_, DataFileMessage(p_, "Totals not saved:", "KVL.DAT", outcome.problem));
    FollowRadioForNextQso(p_);
    return Step::NewQso;
  }

  // The listing draws over the whole screen; the line and its dupe warning are put back
  // as they were, and input goes on where the operator had got to.
  Step lookUpCall() {
    if (p_.lookUpCall) p_.lookUpCall(p_, e_.call);
    e_.refusalShown = false;  // the listing took row 24 with the rest of the screen
    p_.screen.setColors(Colour::LightGray, Colour::Black);
    DrawMainFrame(p_);
    DrawLogBox(p_);
    DrawMultiplierBox(p_);
    DrawScoreBox(p_);
    e_.call = e_.defaultCall;
    PrintEntryValue(p_, ModeColumn.col, e_.mode);
    PrintEntryValue(p_, BandColumn.col, e_.band);
    PrintEntryValue(p_, SeqColumn.col, RightJustify(std::to_string(e_.nextSeq), SeqColumn.width));
    PrintEntryValue(p_, CallColumn.col, FixedWidth(e_.call, static_cast<std::size_t>(CallColumn.width)));
    PrintEntryValue(p_, TimeColumn.col, e_.time);
    if (e_.dupe) {
      ShowDupeMessage(p_, true);
      e_.dupeShown = true;
    }
    if (e_.defaultNumber.empty()) return Step::NumberSetup;
    e_.number = e_.defaultNumber;
    PrintEntryValue(p_, NumberColumn.col, e_.number);
    return Step::LocationSetup;
  }

  Program& p_;
  QsoEntryState& e_;
  CheckFrom checkFrom_ = CheckFrom::Time;
};

}  // namespace

NextStep RunQsoEntry(Program& p) {
  if (!EnsureLogOpen(p)) return NextStep::MainMenuEntry;
  return RunQsoEntryFrom(p, QsoEntryStep::ModeField);
}

NextStep RunQsoEntryFrom(Program& p, QsoEntryStep first) { return QsoEntryLine(p).run(first); }

}  // namespace kvl
