// The entry line as a state machine: one step per field setup, input and check, one loop.
#include "screens/qso_entry.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "cw/enter_message.h"
#include "data/kvl_ini.h"
#include "data/text.h"
#include "rules/county_line.h"
#include "rules/dupe_rule.h"
#include "rules/location_hints.h"
#include "rules/time_of_day.h"
#include "rules/vocabulary.h"
#include "screens/qso_entry_cq.h"
#include "screens/qso_entry_cw.h"
#include "screens/qso_entry_hints.h"
#include "screens/qso_entry_location.h"
#include "screens/qso_entry_rig.h"
#include "screens/qso_entry_rules.h"
#include "screens/qso_entry_spots.h"
#include "screens/search_log.h"
#include "station/band_map.h"
#include "station/log_session.h"
#include "station/logged_station.h"
#include "station/main_screen.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_store.h"
#include "station/shared_log_feed.h"
#include "station/station.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

using Step = QsoEntryStep;

// Seq has four digits; a higher number would be cut and collide with a logged QSO.
constexpr int HighestSeq = 9999;

// The completion checks run in this order; a later entry point skips the checks before it.
enum class CheckFrom { Time, Call, Number, Location };

// What the key that ended a field asks for, before each field decides what it means there.
enum class FieldKey { Accept, AcceptEmpty, Leave, Left, Home, PgUp, MessageKey, FreeText, Spots, Other };
constexpr std::size_t FieldKeyCount = 10;

// Up, Down and PgDn work the band map only while there is a cluster.
FieldKey Classify(KeyCode key, const QsoEntryState& entry, bool clusterOn) {
  switch (key) {
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::PgDn:
      return clusterOn ? FieldKey::Spots : FieldKey::Other;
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
      return entry.cwActive ? FieldKey::FreeText : FieldKey::Other;
    default:
      return entry.messageKeysActive() && FunctionKeyNumber(key) != 0 ? FieldKey::MessageKey : FieldKey::Other;
  }
}

// What one kind of key leads to in one field.
enum class Then {
  GoTo,            // the step named
  Accept,          // the field's own check of the text
  SendMessage,     // the function key's message goes out, then the step named
  SendFreeText,    // the "Enter text:" prompt, then the step named
  BackFromNumber,  // the call again while it warns of a dupe or is empty, else the time
  KeepLocation,    // the text typed becomes the default location, then the step named
  UseSpots,        // Down or Up tunes to the next spot and takes its call, PgDn spots the last QSO
};

struct Move {
  Then then = Then::GoTo;
  Step next = Step::Leave;
};

constexpr Move To(Step next) { return {Then::GoTo, next}; }
constexpr Move Accept{Then::Accept};

// What a field hears while it is read, beside the keys.
enum class Watch { Nothing, PartialCalls, NumberFull };

// One field of the line: the step that reads it, where it is, what it watches, and for each
// kind of key (in the order of FieldKey) where the line goes.
struct EntryField {
  Step step;
  EntryColumn column;
  bool setUp;  // the key bar without Morse labels and the line blanked from it first
  Watch watch;
  std::array<Move, FieldKeyCount> moves;
};

// Accept, AcceptEmpty, Leave, Left, Home, PgUp, MessageKey, FreeText, Spots, Other
constexpr std::array<EntryField, 6> EntryFields = {{
    {Step::ModeField,
     ModeColumn,
     true,
     Watch::Nothing,
     // every key but Esc, Left and Home takes the text as Enter does
     {Accept, Accept, To(Step::Leave), To(Step::Leave), To(Step::ModeField), Accept, Accept, Accept, Accept, Accept}},
    {Step::BandField,
     BandColumn,
     true,
     Watch::Nothing,
     {Accept, Accept, To(Step::Leave), To(Step::ModeField), To(Step::ModeField), To(Step::BandField),
      To(Step::BandField), To(Step::BandField), To(Step::BandField), To(Step::BandField)}},
    {Step::CallInput,
     CallColumn,
     false,
     Watch::PartialCalls,
     {Accept,
      Accept,
      To(Step::Leave),
      To(Step::BandField),
      To(Step::ModeField),
      To(Step::CallSetup),
      {Then::SendMessage, Step::CallInput},
      {Then::SendFreeText, Step::CallSetup},
      {Then::UseSpots, Step::CallSetup},
      To(Step::CallSetup)}},
    {Step::TimeInput,
     TimeColumn,
     false,
     Watch::Nothing,
     {Accept,
      Accept,
      To(Step::Leave),
      To(Step::CallSetup),
      To(Step::CallSetup),
      To(Step::LookUpCall),
      {Then::SendMessage, Step::TimeInput},
      {Then::SendFreeText, Step::TimeSetup},
      To(Step::TimeSetup),
      To(Step::TimeSetup)}},
    {Step::NumberInput,
     NumberColumn,
     false,
     Watch::NumberFull,
     {Accept,
      Accept,
      To(Step::Leave),
      {Then::BackFromNumber},
      To(Step::CallSetup),
      To(Step::LookUpCall),
      {Then::SendMessage, Step::NumberInput},
      {Then::SendFreeText, Step::NumberSetup},
      To(Step::NumberSetup),
      To(Step::NumberSetup)}},
    {Step::LocationInput,
     LocationColumn,
     false,
     Watch::Nothing,
     {Accept,
      Accept,
      To(Step::Leave),
      {Then::KeepLocation, Step::NumberSetup},
      To(Step::CallSetup),
      To(Step::LookUpCall),
      {Then::SendMessage, Step::LocationInput},
      {Then::SendFreeText, Step::LocationSetup},
      To(Step::LocationSetup),
      To(Step::LocationSetup)}},
}};

const EntryField& FieldOf(Step step) {
  for (const EntryField& field : EntryFields) {
    if (field.step == step) return field;
  }
  return EntryFields.back();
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
  explicit QsoEntryLine(const QsoEntryContext& context)
      : c_(context), e_(context.entry), line_{context.screen,      context.keys,       context.settings,
                                              context.multipliers, context.cwMessages, context.entry} {
    const std::optional<OperatingSettings>& operating = c_.station.kvlIni.operating;
    if (!e_.enterSends) e_.enterSends = operating ? operating->enterSends : EnterSends::Off;
    ShowOperating(c_, std::nullopt);
  }

  Task<NextStep> run(Step step) {
    for (;;) {
      switch (step) {
        case Step::ModeField:
          step = co_await input(FieldOf(Step::ModeField));
          break;
        case Step::BandField:
          step = co_await input(FieldOf(Step::BandField));
          break;
        case Step::NewQso:
          step = co_await newQso();
          break;
        case Step::CallSetup:
          step = callSetup();
          break;
        case Step::CallInput:
          step = co_await input(FieldOf(Step::CallInput));
          break;
        case Step::TimeDisplay:
          step = timeDisplay();
          break;
        case Step::TimeSetup:
          step = timeSetup();
          break;
        case Step::TimeInput:
          step = co_await input(FieldOf(Step::TimeInput));
          break;
        case Step::NumberSetup:
          step = numberSetup();
          break;
        case Step::NumberInput:
          step = co_await input(FieldOf(Step::NumberInput));
          break;
        case Step::LocationSetup:
          step = locationSetup();
          break;
        case Step::LocationInput:
          step = co_await input(FieldOf(Step::LocationInput));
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
          cq_.stop();
          showPartialCalls("");  // the calls belong to the line being left
          co_return NextStep::MainMenuEntry;
      }
    }
  }

 private:
  // One input step for every field of the line: the field the table names is read, and the
  // kind of key that ended it leads where the table says.
  Task<Step> input(const EntryField& field) {
    if (field.setUp) {
      ShowEntryKeyBar(c_.screen, c_.cwMessages, false);
      BlankEntryLine(c_.screen, c_.settings, field.column.col);
    }
    Typed typed = co_await read(field);
    while (takenInField(field, typed)) {
      field_.startText = field_.text;
      typed = co_await read(field);
    }
    if (field.step == Step::CallInput) cq_.stop();
    const Move move = field.moves[static_cast<std::size_t>(typed.key)];
    switch (move.then) {
      case Then::GoTo:
        break;
      case Then::Accept: {
        const Step next = co_await accept(field.step, typed.text);
        co_return next;
      }
      case Then::SendMessage: {
        const MessageKey key = *MessageKeyOfFunctionKey(FunctionKeyNumber(typed.code));
        if (role() != EnterSends::Off) keepTyped(field.step);
        co_await SendMessage(c_, key);
        if (key == MessageKey::F1 && field.step == Step::CallInput) cq_.start();
        break;
      }
      case Then::SendFreeText:
        co_await SendFreeText(c_);
        break;
      case Then::BackFromNumber:
        co_return e_.dupeShown || e_.call.empty() ? Step::CallSetup : Step::TimeSetup;
      case Then::KeepLocation:
        if (!typed.text.empty()) e_.defaultLocation = typed.text;
        break;
      case Then::UseSpots: {
        const Step next = co_await useSpots(typed.code);
        co_return next;
      }
    }
    co_return move.next;
  }

  // Background news waits while row 24 warns of a dupe or says why a location was refused.
  // News from the shared log waiting is applied as the field opens, news arriving while it waits.
  Task<Typed> read(const EntryField& field) {
    showWaitingNotice();
    SharedNewsWelcome news(c_.station);
    FieldNewsWatch onNews = [&station = c_.station](const std::string&) { TakeSharedNews(station); };
    switch (field.watch) {
      case Watch::PartialCalls: {
        FieldEditWatch onEdit = [this](const std::string& text) {
          cq_.stop();
          forgetSpotsDupe(text);
          showPartialCalls(text);
          markCallTyped(text);
        };
        std::function<void()> onFollowed = [this] { showWaitingNotice(); };
        // Before a call is typed no QSO has begun: the station may follow its GPS.
        FieldNewsWatch callNews = [this, onNews](const std::string& typed) {
          onNews(typed);
          cq_.stopIfTunedAway();
          if (typed.empty() && FollowTheGps(c_.station)) showWaitingNotice();
        };
        co_await ReadCallField(c_, field_, std::move(onEdit), std::move(callNews), std::move(onFollowed));
        break;
      }
      case Watch::NumberFull: {
        FieldFullWatch onFull = [this](char refused) { ShowRefusal(line_, NumberFullRefusal(refused)); };
        co_await ReadEntryField(line_, field_, field.column, nullptr, std::move(onFull), std::move(onNews));
        break;
      }
      case Watch::Nothing:
        co_await ReadEntryField(line_, field_, field.column, nullptr, nullptr, std::move(onNews));
        break;
    }
    co_return typedInField();
  }

  Task<Step> accept(Step field, std::string text) {
    switch (field) {
      case Step::ModeField:
        co_return acceptMode(text);
      case Step::BandField:
        co_return acceptBand(text);
      case Step::CallInput:
        co_return co_await acceptCall(text);
      case Step::TimeInput:
        co_return co_await acceptTime(text);
      case Step::NumberInput:
        co_return co_await acceptNumber(text);
      default:
        co_return co_await acceptLocation(text);
    }
  }

  EnterSends role() const { return e_.enterSends.value_or(EnterSends::Off); }
  // Enter sends the messages only where they go on the air.
  bool enterSendsOn() const { return role() != EnterSends::Off && e_.messageKeysActive(); }
  bool endedByEnter() const { return field_.key == KeyCode::Enter; }

  // A key the line takes without leaving the field: End switches between run and search, and
  // Esc stops the repeated CQ (while the CQ goes out, the keyer takes Esc before the line).
  bool takenInField(const EntryField& field, const Typed& typed) {
    if (typed.code == KeyCode::End && role() != EnterSends::Off) {
      e_.enterSends = role() == EnterSends::Run ? EnterSends::Search : EnterSends::Run;
      cq_.stop();  // a station that searches calls no CQ
      ShowOperating(c_, cq_.secondsLeft());
      if (!field.setUp) showKeyBar();
      return true;
    }
    if (typed.code == KeyCode::Esc && cq_.on()) {
      cq_.stop();
      return true;
    }
    return false;
  }

  // What was typed stays in the field after a message key, and the messages name the call typed.
  void keepTyped(Step field) {
    field_.startText = field_.text;
    if (field == Step::CallInput) e_.callKept = field_.text;
  }

  // The CW labels while the keys send, with the mark of what Enter sends next: in the call field
  // before a call is taken, at the QSO's completion in the fields after it.
  void showKeyBar() {
    e_.enterMark.clear();
    if (enterSendsOn()) {
      const EnterSituation next =
          markAtCall_ ? EnterSituation{!callTyped_, callDupe_, false} : EnterSituation{e_.call.empty(), e_.dupe, true};
      e_.enterMark = EnterKeyBarLabel(role(), WhatEnterDoes(role(), next));
    }
    ShowEntryKeyBar(c_.screen, c_.cwMessages, e_.messageKeysActive(), e_.enterMark);
  }

  // The mark follows the text as it is typed: a call worked before is a dupe at Enter.
  void markCallTyped(const std::string& text) {
    const bool typed = !text.empty();
    const bool dupe = typed && enterSendsOn() && typedCallIsDupe(text);
    if (typed == callTyped_ && dupe == callDupe_) return;
    callTyped_ = typed;
    callDupe_ = dupe;
    if (enterSendsOn()) showKeyBar();
  }

  bool typedCallIsDupe(const std::string& text) const {
    const std::string call = ToUpper(text);
    const LoggedStation logged = ReadLoggedStation(c_.log.store(), call, c_.session.totals.QsoCount);
    return CheckDupe(logged, call, e_.mode, e_.band).dupe;
  }

  // The warning of a spot's dupe goes once the operator has typed another call over it.
  void forgetSpotsDupe(const std::string& text) {
    if (e_.completing || !e_.dupeShown || ToUpper(text) == e_.call) return;
    e_.dupe = false;
    e_.dupeShown = false;
    ClearMessageLine(c_.screen, c_.settings);
    UseEntryColors(c_.screen, c_.settings);
  }

  void markCompletion() {
    markAtCall_ = false;
    showKeyBar();
  }

  // The message Enter sends, and the repeat that follows a CQ.
  Task<> sendForEnter(const EnterAction& action) {
    if (!action.message) co_return;
    co_await SendMessage(c_, *action.message, action.call);
    if (*action.message == MessageKey::F1) cq_.start();
  }

  void showPartialCalls(std::string_view typed) { ShowPartialCalls(c_.session, c_.checkFiles, c_.panel, typed); }

  void showWaitingNotice() {
    if (!e_.dupeShown && !e_.refusalShown) ShowWaitingNotice(c_.screen, c_.notices);
  }

  Typed typedInField() const {
    const FieldKey key = Classify(field_.key, e_, c_.station.cluster.on());
    return Typed{key, field_.key, key == FieldKey::AcceptEmpty ? std::string() : field_.text};
  }

  Step acceptMode(const std::string& text) {
    const std::string typed = text.empty() ? ModeDefault(c_) : text;
    const std::optional<std::string> mode = NormaliseMode(typed);
    if (!mode) {
      e_.cwActive = false;
      ShowRefusal(line_, EntryModeRefusal(typed));
      return Step::ModeField;
    }
    ClearRefusal(line_);
    SetEntryMode(e_, c_.settings, c_.keyer, c_.log.owns(), *mode, c_.station.kvlIni.voice.has_value());
    PrintEntryValue(c_.screen, c_.settings, ModeColumn.col, e_.mode);
    return Step::BandField;
  }

  Step acceptBand(std::string text) {
    if (text.empty()) {
      text = BandDefault(c_);
      PrintEntryValue(c_.screen, c_.settings, BandColumn.col, text);
    }
    const int band = NormaliseBand(text);
    if (band == 0) {
      ShowRefusal(line_, BandRefusal(text));
      return Step::BandField;
    }
    ClearRefusal(line_);
    e_.band = std::string(BandTable[static_cast<std::size_t>(band - 1)]);
    PrintEntryValue(c_.screen, c_.settings, BandColumn.col, e_.band);
    KeepModeAndBand(c_);
    return Step::NewQso;
  }

  Task<Step> newQso() {
    PrintEntryValue(c_.screen, c_.settings, ModeColumn.col, e_.mode);
    PrintEntryValue(c_.screen, c_.settings, BandColumn.col, e_.band);
    const int next = c_.session.totals.LastSeq + 1;
    if (next > HighestSeq) {
      e_.dupeShown = false;  // the warning belonged to the QSO before; it must not come back
      co_await ShowProblem(line_, "Log full: " + std::to_string(HighestSeq) + " is the highest sequence number");
      co_return Step::Leave;
    }
    e_.nextSeq = next;
    e_.nextSeqText = FourDigits(next);
    PrintEntryValue(c_.screen, c_.settings, SeqColumn.col, RightJustify(std::to_string(next), SeqColumn.width));
    co_return Step::CallSetup;
  }

  Step callSetup() {
    markAtCall_ = true;
    callTyped_ = false;
    callDupe_ = false;
    showKeyBar();
    e_.completing = false;
    e_.defaultCall.clear();
    e_.defaultNumber.clear();
    e_.defaultLocation.clear();
    e_.callKept.clear();
    e_.call.clear();
    e_.dupe = false;
    e_.dupeResult = DupeResult{};
    e_.mobile = MobileCheck{};
    ClearMessageLine(c_.screen, c_.settings);
    e_.dupeShown = false;
    e_.refusalShown = false;
    showPartialCalls("");
    c_.station.cluster.followEntryLine(e_.band, e_.mode);
    BlankEntryLine(c_.screen, c_.settings, CallColumn.col);
    return Step::CallInput;
  }

  // The spot's call goes into the call field as if typed: the partial calls show it, the dupe
  // check runs, and the line stays in the field, where Enter takes it and another Down or Up
  // puts the next spot's call in its place. Without a spot that way the call field starts again.
  Task<Step> useSpots(KeyCode key) {
    if (key == KeyCode::PgDn) {
      SendSpotOfLastQso(c_);
      co_return Step::CallSetup;
    }
    const std::optional<StoredSpot> spot = NextSpot(BandMapSourcesOf(c_.station), key == KeyCode::Up);
    if (!spot) co_return Step::CallSetup;
    c_.radio.tune(spot->spot.frequencyHz);
    callSetup();
    e_.call = ToUpper(spot->spot.call);
    showPartialCalls(e_.call);
    co_await checkDupe();
    field_.startText = e_.call;
    markCallTyped(e_.call);
    co_return Step::CallInput;
  }

  Task<Step> acceptCall(std::string text) {
    const bool byEnter = endedByEnter();
    if (text.empty()) {
      text = e_.defaultCall;
      PrintEntryValue(c_.screen, c_.settings, CallColumn.col, text);
    }
    if (text.size() == 1 && e_.cwActive) {
      co_await SendCw(c_, text);
      co_return Step::CallSetup;
    }
    e_.call = ToUpper(text);
    if (!e_.call.empty()) {
      PrintEntryValue(c_.screen, c_.settings, CallColumn.col, e_.call);
      co_await checkDupe();
    }
    e_.defaultCall = e_.call;
    if (e_.completing) {
      if (e_.dupeShown && !e_.time.empty() && !e_.number.empty() && !e_.location.empty()) co_return Step::LocationSetup;
      checkFrom_ = CheckFrom::Call;
      co_return Step::CompletionChecks;
    }
    if (byEnter && enterSendsOn()) {
      const EnterAction action = WhatEnterDoes(role(), EnterSituation{e_.call.empty(), e_.dupe, false});
      co_await sendForEnter(action);
      if (action.then != AfterEnter::GoOn) co_return Step::CallSetup;
    }
    e_.time = TimeStamp(c_.clock.now(), c_.settings.gmtOffset);
    BlankEntryLine(c_.screen, c_.settings, TimeColumn.col);
    co_return Step::TimeDisplay;
  }

  // The earlier location becomes the default only: a location the operator already typed
  // for this QSO (the call filled in last) is his and is not replaced behind his back.
  Task<> checkDupe() {
    const LoggedStation logged = ReadLoggedStation(c_.log.store(), e_.call, c_.session.totals.QsoCount);
    e_.dupeResult = CheckDupe(logged, e_.call, e_.mode, e_.band);
    if (!e_.dupeResult.read) co_await c_.log.showReadFailure(e_.dupeResult.read);
    e_.dupe = e_.dupeResult.dupe;
    co_await LookUpStationLocations(c_, logged);
    ShowMobileCounties(c_, logged);
    // A logged QSO's location is the station's latest word; the call history's is older.
    std::optional<std::string> offered = e_.dupeResult.defaultLocation;
    if (!offered) offered = HistoryLocation(c_.checkFiles, c_.multipliers, e_.call);
    if (offered) e_.defaultLocation = *offered;
    if (e_.dupe) {
      ClearMessageLine(c_.screen, c_.settings);  // a background notice may stand there, longer than the warning
      ShowDupeMessage(line_, true);
      e_.dupeShown = true;
    } else if (offered) {
      ShowDefaultMultiplier(c_.screen, MainScreenColorsOf(c_.settings), e_.defaultLocation);
    }
    UseEntryColors(c_.screen, c_.settings);
  }

  Step timeDisplay() {
    e_.time = LeadingZeros(e_.time);
    PrintEntryValue(c_.screen, c_.settings, TimeColumn.col, e_.time);
    if (e_.completing) {
      checkFrom_ = CheckFrom::Time;
      return Step::CompletionChecks;
    }
    return Step::NumberSetup;
  }

  Step timeSetup() {
    markCompletion();
    BlankEntryLine(c_.screen, c_.settings, TimeColumn.col);
    return Step::TimeInput;
  }

  Task<Step> acceptTime(std::string text) {
    if (text.empty()) {
      e_.time = TimeStamp(c_.clock.now(), c_.settings.gmtOffset);
      co_return Step::TimeDisplay;
    }
    if (text.size() == 1 && e_.cwActive) {
      co_await SendCw(c_, text);
      co_return Step::TimeSetup;
    }
    if (!AllDigits(text) || !IsTimeOfDay(LeadingZeros(text))) {
      ShowRefusal(line_, EntryTimeRefusal(text));
      co_return Step::TimeSetup;
    }
    ClearRefusal(line_);
    e_.time = text;
    co_return Step::TimeDisplay;
  }

  Step numberSetup() {
    markCompletion();
    e_.completing = false;
    BlankEntryLine(c_.screen, c_.settings, NumberColumn.col);
    if (!e_.defaultLocation.empty())
      ShowDefaultMultiplier(c_.screen, MainScreenColorsOf(c_.settings), e_.defaultLocation);
    return Step::NumberInput;
  }

  Task<Step> acceptNumber(std::string text) {
    if (text.empty()) {
      text = e_.defaultNumber;
      PrintEntryValue(c_.screen, c_.settings, NumberColumn.col, text);
    }
    if (text.empty()) {
      if (e_.completing) co_return Step::NumberInput;
      e_.number.clear();
      co_return Step::LocationSetup;
    }
    // Checked before it becomes the number, so a text sent as Morse never lingers as one.
    if (!AllDigits(text)) {
      if (e_.cwActive) co_await SendCw(c_, text);
      ShowRefusal(line_, NumberRefusal(text));
      co_return Step::NumberSetup;
    }
    ClearRefusal(line_);
    e_.number = LeadingZeros(text);
    PrintEntryValue(c_.screen, c_.settings, NumberColumn.col, e_.number);
    e_.defaultNumber = e_.number;
    if (e_.dupe) {
      ShowDupeMessage(line_, true);
      e_.dupeShown = true;
    }
    if (e_.completing) {
      checkFrom_ = CheckFrom::Number;
      co_return Step::CompletionChecks;
    }
    co_return Step::LocationSetup;
  }

  Step locationSetup() {
    markCompletion();
    e_.completing = false;
    BlankEntryLine(c_.screen, c_.settings, LocationColumn.col);
    return Step::LocationInput;
  }

  Task<Step> acceptLocation(std::string text) {
    if (text.empty()) {
      text = e_.defaultLocation;
      PrintEntryValue(c_.screen, c_.settings, LocationColumn.col, text);
    }
    if (text.empty()) co_return Step::LocationSetup;
    const EnteredLocation entered = CheckEnteredLocation(c_.multipliers, text);
    PrintEntryValue(c_.screen, c_.settings, LocationColumn.col, entered.shown);
    if (!entered.valid) {
      if (e_.cwActive) co_await SendCw(c_, text);
      ShowRefusal(line_, LocationRefusal(HintForRefusedLocation(c_.multipliers, text)));
      co_return Step::LocationSetup;
    }
    if (!sequenceNumbersLeft(entered)) {
      if (e_.cwActive) co_await SendCw(c_, text);
      ShowRefusal(line_, LogFullRefusal(entered.shown, e_.nextSeq));
      co_return Step::LocationSetup;
    }
    ClearRefusal(line_);
    e_.location = entered.shown;
    e_.defaultLocation = e_.location;
    if (e_.completing) {
      checkFrom_ = CheckFrom::Location;
      co_return Step::CompletionChecks;
    }
    ShowEntryKeyBar(c_.screen, c_.cwMessages, false);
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
    if (HoldLocationDupe(c_)) co_return Step::LocationSetup;
    if (endedByEnter() && enterSendsOn()) {
      const EnterAction action = WhatEnterDoes(role(), EnterSituation{e_.call.empty(), e_.dupe, true});
      co_await sendForEnter(action);
      if (action.then == AfterEnter::NewCall) co_return Step::CallSetup;
    }
    const std::string call = e_.call;
    const StoreOutcome outcome = StoreQso(c_.station, c_.entry, c_.recent);
    if (!outcome.stored) {
      // Everything typed stays on the line; Enter in the location field tries again.
      co_await ShowProblem(line_,
                           DataFileMessage(c_.station.dataLocation(), "QSO not logged:", "KVL.MDB", outcome.problem));
      co_return Step::LocationSetup;
    }
    NoteLoggedLocations(c_, call);
    if (!outcome.problem)
      co_await ShowProblem(line_,
                           DataFileMessage(c_.station.dataLocation(), "Totals not saved:", "KVL.DAT", outcome.problem));
    FollowRadioForNextQso(c_);
    co_return Step::NewQso;
  }

  // The listing draws over the whole screen; the line and its dupe warning are put back
  // as they were, and input goes on where the operator had got to.
  Task<Step> lookUpCall() {
    co_await LookUpCall({c_.screen, c_.keys, c_.keyboard, c_.settings, c_.log}, e_.call);
    e_.refusalShown = false;  // the listing took row 24 with the rest of the screen
    c_.screen.setColors(Colour::LightGray, Colour::Black);
    DrawMainFrame(c_.station);
    DrawLogBox(c_.screen, MainScreenColorsOf(c_.settings), c_.recent);
    DrawMultiplierBox(c_.station);
    DrawScoreBox(c_.station);
    e_.call = e_.defaultCall;
    PrintEntryValue(c_.screen, c_.settings, ModeColumn.col, e_.mode);
    PrintEntryValue(c_.screen, c_.settings, BandColumn.col, e_.band);
    PrintEntryValue(c_.screen, c_.settings, SeqColumn.col, RightJustify(std::to_string(e_.nextSeq), SeqColumn.width));
    PrintEntryValue(c_.screen, c_.settings, CallColumn.col,
                    FixedWidth(e_.call, static_cast<std::size_t>(CallColumn.width)));
    PrintEntryValue(c_.screen, c_.settings, TimeColumn.col, e_.time);
    if (e_.dupe) {
      ShowDupeMessage(line_, true);
      e_.dupeShown = true;
    }
    if (e_.defaultNumber.empty()) co_return Step::NumberSetup;
    e_.number = e_.defaultNumber;
    PrintEntryValue(c_.screen, c_.settings, NumberColumn.col, e_.number);
    co_return Step::LocationSetup;
  }

  const QsoEntryContext c_;
  QsoEntryState& e_;
  const EntryLineView line_;
  FieldCall field_;
  CheckFrom checkFrom_ = CheckFrom::Time;
  bool markAtCall_ = true;  // the key bar marks what Enter in the call field sends
  bool callTyped_ = false;  // the call field holds text
  bool callDupe_ = false;   // and the text is a call worked before on this band and mode
  CqRepeat cq_{c_};
};

}  // namespace

Task<NextStep> RunQsoEntry(QsoEntryContext context) {
  const bool open = co_await context.log.ensureOpen();
  if (!open) co_return NextStep::MainMenuEntry;
  co_return co_await RunQsoEntryFrom(context, QsoEntryStep::ModeField);
}

Task<NextStep> RunQsoEntryFrom(QsoEntryContext context, QsoEntryStep first) {
  QsoEntryLine line(context);
  co_return co_await line.run(first);
}

}  // namespace kvl
