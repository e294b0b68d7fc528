// The QSO entry line on row 16.
#pragma once

#include "station/program.h"

namespace kvl {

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
Task<NextStep> RunQsoEntry(Program& p);

// Runs the entry line from one of its steps with p.entry as it stands, so a single field
// can be driven on its own (benchmarks do).
Task<NextStep> RunQsoEntryFrom(Program& p, QsoEntryStep first);

}  // namespace kvl
