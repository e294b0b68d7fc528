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
enum class FieldKey { Accept, AcceptEmpty, Leave, Left, Home, PgUp, MessageKey, FreeText, Other };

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

  Task<NextStep> run(Step step) {
    for (;;) {
      switch (step) {
        case Step::ModeField:
          step = co_await modeField();
          break;
        case Step::BandField:
          step = co_await bandField();
          break;
        case Step::NewQso:
          step = co_await newQso();
          break;
        case Step::CallSetup:
          step = callSetup();
          break;
        case Step::CallInput:
          step = co_await callInput();
          break;
        case Step::TimeDisplay:
          step = timeDisplay();
          break;
        case Step::TimeSetup:
          step = timeSetup();
          break;
        case Step::TimeInput:
          step = co_await timeInput();
          break;
        case Step::NumberSetup:
          step = numberSetup();
          break;
        case Step::NumberInput:
          step = co_await numberInput();
          break;
        case Step::LocationSetup:
          step = locationSetup();
          break;
        case Step::LocationInput:
          step = co_await locationInput();
          break;
        case Step::CompletionChecks:
          step = completionChecks();
          break;
        case Step::StoreQso:
          step = co_await storeQso();
          break;
        case Step::LookUpCall:
          step = co_await lookUpCall();
          break;
        case Step::Leave:
          ShowPartialCalls(p_, "");  // the calls belong to the line being left
          co_return NextStep::MainMenuEntry;
      }
    }
  }

 private:
  // Background news waits while row 24 warns of a dupe or says why a location was refused.
  Task<Typed> read(EntryColumn column, FieldFullWatch onFull = nullptr) {
    showWaitingNotice();
    co_await ReadEntryField(p_, field_, column, nullptr, std::move(onFull));
    co_return typedInField();
  }

  Task<Typed> readCall(FieldEditWatch onEdit) {
    showWaitingNotice();
    co_await ReadCallField(p_, field_, std::move(onEdit), [this] { showWaitingNotice(); });
    co_return typedInField();
  }

  void showWaitingNotice() {
    if (!e_.dupeShown && !e_.refusalShown) ShowWaitingNotice(p_.screen, p_.notices);
  }

  Typed typedInField() const {
    const FieldKey key = Classify(field_.key, e_.cwActive);
    return Typed{key, field_.key, key == FieldKey::AcceptEmpty ? std::string() : field_.text};
  }

  Task<Step> modeField() {
    ShowEntryKeyBar(p_, false);
    BlankEntryLine(p_, ModeColumn.col);
    const Typed typed = co_await read(ModeColumn);
    switch (typed.key) {
      case FieldKey::Leave:
      case FieldKey::Left:
        co_return Step::Leave;
      case FieldKey::Home:
        co_return Step::ModeField;
      default:  // every other key accepts the text as Enter does
        co_return acceptMode(typed.text);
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

  Task<Step> bandField() {
    ShowEntryKeyBar(p_, false);
    BlankEntryLine(p_, BandColumn.col);
    const Typed typed = co_await read(BandColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        co_return Step::Leave;
      case FieldKey::Left:
      case FieldKey::Home:
        co_return Step::ModeField;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        co_return acceptBand(typed.text);
      default:
        co_return Step::BandField;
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

  Task<Step> newQso() {
    PrintEntryValue(p_, ModeColumn.col, e_.mode);
    PrintEntryValue(p_, BandColumn.col, e_.band);
    const int next = p_.totals.LastSeq + 1;
    if (next > HighestSeq) {
      e_.dupeShown = false;  // the warning belonged to the QSO before; it must not come back
      co_await ShowProblem(p_, "Log full: " + std::to_string(HighestSeq) + " is the highest sequence number");
      co_return Step::Leave;
    }
    e_.nextSeq = next;
    e_.nextSeqText = FourDigits(next);
    PrintEntryValue(p_, SeqColumn.col, RightJustify(std::to_string(next), SeqColumn.width));
    co_return Step::CallSetup;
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

  Task<Step> callInput() {
    const Typed typed = co_await readCall([&p = p_](const std::string& text) { ShowPartialCalls(p, text); });
    switch (typed.key) {
      case FieldKey::Leave:
        co_return Step::Leave;
      case FieldKey::Left:
        co_return Step::BandField;
      case FieldKey::Home:
        co_return Step::ModeField;
      case FieldKey::MessageKey:
        co_await SendMessageKey(p_, FunctionKeyNumber(typed.code));
        co_return Step::CallInput;
      case FieldKey::FreeText:
        co_await SendFreeText(p_);
        co_return Step::CallSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        co_return co_await acceptCall(typed.text);
      default:
        co_return Step::CallSetup;
    }
  }

  Task<Step> acceptCall(std::string text) {
    if (text.empty()) {
      text = e_.defaultCall;
      PrintEntryValue(p_, CallColumn.col, text);
    }
    if (text.size() == 1 && e_.cwActive) {
      co_await SendCw(p_, text);
      co_return Step::CallSetup;
    }
    e_.call = ToUpper(text);
    if (!e_.call.empty()) {
      PrintEntryValue(p_, CallColumn.col, e_.call);
      co_await checkDupe();
    }
    e_.defaultCall = e_.call;
    if (e_.completing) {
      if (e_.dupeShown && !e_.time.empty() && !e_.number.empty() && !e_.location.empty()) co_return Step::LocationSetup;
      checkFrom_ = CheckFrom::Call;
      co_return Step::CompletionChecks;
    }
    e_.time = TimeStamp(p_.clock.now(), p_.settings.gmtOffset);
    BlankEntryLine(p_, TimeColumn.col);
    co_return Step::TimeDisplay;
  }

  // The earlier location becomes the default only: a location the operator already typed
  // for this QSO (the call filled in last) is his and is not replaced behind his back.
  Task<> checkDupe() {
    const LoggedStation logged = ReadLoggedStation(p_.log, e_.call, p_.totals.QsoCount);
    e_.dupeResult = CheckDupe(logged, e_.call, e_.mode, e_.band);
    if (!e_.dupeResult.read) co_await ShowLogReadFailure(p_, e_.dupeResult.read);
    e_.dupe = e_.dupeResult.dupe;
    co_await LookUpStationLocations(p_, logged);
    // A logged QSO's location is the station's latest word; the call history's is older.
    std::optional<std::string> offered = e_.dupeResult.defaultLocation;
    if (!offered) offered = HistoryLocation(p_, e_.call);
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

  Task<Step> timeInput() {
    const Typed typed = co_await read(TimeColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        co_return Step::Leave;
      case FieldKey::Left:
      case FieldKey::Home:
        co_return Step::CallSetup;
      case FieldKey::PgUp:
        co_return Step::LookUpCall;
      case FieldKey::MessageKey:
        co_await SendMessageKey(p_, FunctionKeyNumber(typed.code));
        co_return Step::TimeInput;
      case FieldKey::FreeText:
        co_await SendFreeText(p_);
        co_return Step::TimeSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        co_return co_await acceptTime(typed.text);
      default:
        co_return Step::TimeSetup;
    }
  }

  Task<Step> acceptTime(std::string text) {
    if (text.empty()) {
      e_.time = TimeStamp(p_.clock.now(), p_.settings.gmtOffset);
      co_return Step::TimeDisplay;
    }
    if (text.size() == 1 && e_.cwActive) {
      co_await SendCw(p_, text);
      co_return Step::TimeSetup;
    }
    if (!AllDigits(text) || !IsTimeOfDay(LeadingZeros(text))) {
      ShowRefusal(p_, EntryTimeRefusal(text));
      co_return Step::TimeSetup;
    }
    ClearRefusal(p_);
    e_.time = text;
    co_return Step::TimeDisplay;
  }

  Step numberSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    e_.completing = false;
    BlankEntryLine(p_, NumberColumn.col);
    if (!e_.defaultLocation.empty()) ShowDefaultMultiplier(p_, e_.defaultLocation);
    return Step::NumberInput;
  }

  Task<Step> numberInput() {
    const Typed typed =
        co_await read(NumberColumn, [&p = p_](char refused) { ShowRefusal(p, NumberFullRefusal(refused)); });
    switch (typed.key) {
      case FieldKey::Leave:
        co_return Step::Leave;
      case FieldKey::Left:
        co_return e_.dupeShown || e_.call.empty() ? Step::CallSetup : Step::TimeSetup;
      case FieldKey::Home:
        co_return Step::CallSetup;
      case FieldKey::PgUp:
        co_return Step::LookUpCall;
      case FieldKey::MessageKey:
        co_await SendMessageKey(p_, FunctionKeyNumber(typed.code));
        co_return Step::NumberInput;
      case FieldKey::FreeText:
        co_await SendFreeText(p_);
        co_return Step::NumberSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        co_return co_await acceptNumber(typed.text);
      default:
        co_return Step::NumberSetup;
    }
  }

  Task<Step> acceptNumber(std::string text) {
    if (text.empty()) {
      text = e_.defaultNumber;
      PrintEntryValue(p_, NumberColumn.col, text);
    }
    if (text.empty()) {
      if (e_.completing) co_return Step::NumberInput;
      e_.number.clear();
      co_return Step::LocationSetup;
    }
    // Checked before it becomes the number, so a text sent as Morse never lingers as one.
    if (!AllDigits(text)) {
      if (e_.cwActive) co_await SendCw(p_, text);
      ShowRefusal(p_, NumberRefusal(text));
      co_return Step::NumberSetup;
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
      co_return Step::CompletionChecks;
    }
    co_return Step::LocationSetup;
  }

  Step locationSetup() {
    ShowEntryKeyBar(p_, e_.cwActive);
    e_.completing = false;
    BlankEntryLine(p_, LocationColumn.col);
    return Step::LocationInput;
  }

  Task<Step> locationInput() {
    const Typed typed = co_await read(LocationColumn);
    switch (typed.key) {
      case FieldKey::Leave:
        co_return Step::Leave;
      case FieldKey::Left:
        if (!typed.text.empty()) e_.defaultLocation = typed.text;
        co_return Step::NumberSetup;
      case FieldKey::Home:
        co_return Step::CallSetup;
      case FieldKey::PgUp:
        co_return Step::LookUpCall;
      case FieldKey::MessageKey:
        co_await SendMessageKey(p_, FunctionKeyNumber(typed.code));
        co_return Step::LocationInput;
      case FieldKey::FreeText:
        co_await SendFreeText(p_);
        co_return Step::LocationSetup;
      case FieldKey::Accept:
      case FieldKey::AcceptEmpty:
        co_return co_await acceptLocation(typed.text);
      default:
        co_return Step::LocationSetup;
    }
  }

  Task<Step> acceptLocation(std::string text) {
    if (text.empty()) {
      text = e_.defaultLocation;
      PrintEntryValue(p_, LocationColumn.col, text);
    }
    if (text.empty()) co_return Step::LocationSetup;
    const EnteredLocation entered = CheckEnteredLocation(p_.multipliers, text);
    PrintEntryValue(p_, LocationColumn.col, entered.shown);
    if (!entered.valid) {
      if (e_.cwActive) co_await SendCw(p_, text);
      ShowRefusal(p_, LocationRefusal(HintForRefusedLocation(p_.multipliers, text)));
      co_return Step::LocationSetup;
    }
    if (!sequenceNumbersLeft(entered)) {
      if (e_.cwActive) co_await SendCw(p_, text);
      ShowRefusal(p_, LogFullRefusal(entered.shown, e_.nextSeq));
      co_return Step::LocationSetup;
    }
    ClearRefusal(p_);
    e_.location = entered.shown;
    e_.defaultLocation = e_.location;
    if (e_.completing) {
      checkFrom_ = CheckFrom::Location;
      co_return Step::CompletionChecks;
    }
    ShowEntryKeyBar(p_, false);
    checkFrom_ = CheckFrom::Time;
    co_return Step::CompletionChecks;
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

  Task<Step> storeQso() {
    e_.completing = false;
    if (HoldLocationDupe(p_)) co_return Step::LocationSetup;
    const std::string call = e_.call;
    const StoreOutcome outcome = StoreQso(p_);
    if (!outcome.stored) {
      // Everything typed stays on the line; Enter in the location field tries again.
      co_await ShowProblem(p_, DataFileMessage(p_, "QSO not logged:", "KVL.MDB", outcome.problem));
      co_return Step::LocationSetup;
    }
    NoteLoggedLocations(p_, call);
    if (!outcome.problem)
      co_await ShowProblem(p_, DataFileMessage(p_, "Totals not saved:", "KVL.DAT", outcome.problem));
    FollowRadioForNextQso(p_);
    co_return Step::NewQso;
  }

  // The listing draws over the whole screen; the line and its dupe warning are put back
  // as they were, and input goes on where the operator had got to.
  Task<Step> lookUpCall() {
    if (p_.lookUpCall) co_await p_.lookUpCall(p_, e_.call);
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
    if (e_.defaultNumber.empty()) co_return Step::NumberSetup;
    e_.number = e_.defaultNumber;
    PrintEntryValue(p_, NumberColumn.col, e_.number);
    co_return Step::LocationSetup;
  }

  Program& p_;
  QsoEntryState& e_;
  FieldCall field_;
  CheckFrom checkFrom_ = CheckFrom::Time;
};

}  // namespace

Task<NextStep> RunQsoEntry(Program& p) {
  const bool open = co_await EnsureLogOpen(p);
  if (!open) co_return NextStep::MainMenuEntry;
  co_return co_await RunQsoEntryFrom(p, QsoEntryStep::ModeField);
}

Task<NextStep> RunQsoEntryFrom(Program& p, QsoEntryStep first) {
  QsoEntryLine line(p);
  co_return co_await line.run(first);
}

}  // namespace kvl
