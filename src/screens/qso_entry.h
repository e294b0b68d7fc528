// The QSO entry line on row 16.
#pragma once

#include "station/recent_qsos.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class CheckFileLoader;
class Clock;
class CwKeyer;
class Keyboard;
class KeyInbox;
class LogAccess;
class LogSession;
class NoticeQueue;
class RadioLink;
class Screen;
class Station;
class StatusPanel;
struct CwMessageTexts;
struct MultiplierChoice;
struct QsoEntryState;
struct StationSettings;

// What the entry line reads, sends, stores and draws with.
struct QsoEntryContext {
  Station& station;  // what a QSO is stored with, the shared-log feed and the frame the look-up redraws
  Screen& screen;
  KeyInbox& keys;
  Keyboard& keyboard;         // the PgUp look-up asks it whether the program must end
  Clock& clock;               // the time a QSO is stamped with
  StationSettings& settings;  // the keyer sets its side tone in them
  const MultiplierChoice& multipliers;
  LogAccess& log;
  LogSession& session;          // the totals a QSO moves and the log's calls for the partial calls
  CheckFileLoader& checkFiles;  // the check files' partial calls and the call history's locations
  CwKeyer& keyer;
  const CwMessageTexts& cwMessages;
  RadioLink& radio;
  NoticeQueue& notices;
  StatusPanel& panel;
  QsoEntryState& entry;
  RecentQsos& recent;
};

// The steps of the entry line, in the order an undisturbed QSO passes them.
enum class QsoEntryStep {
  ModeField,
  BandField,
  NewQso,
  CallSetup,
  CallInput,
  TimeDisplay,
  TimeSetup,
  TimeInput,
  NumberSetup,
  NumberInput,
  LocationSetup,
  LocationInput,
  CompletionChecks,
  StoreQso,
  LookUpCall,
  Leave,
};

// Runs QSO after QSO until Esc (or Left in the mode field); returns to the main menu.
Task<NextStep> RunQsoEntry(QsoEntryContext context);

// Runs the entry line from one of its steps with context.entry as it stands, so a single field
// can be driven on its own (benchmarks do).
Task<NextStep> RunQsoEntryFrom(QsoEntryContext context, QsoEntryStep first);

}  // namespace kvl
