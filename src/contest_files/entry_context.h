// What the writers of the contest entry's files read and draw with.
#pragma once

#include "station/log_session.h"

namespace kvl {

class Keyboard;
class LogStore;
class Screen;
struct ContestTotals;
struct KvlIni;
struct MultiplierChoice;
struct StationSettings;

struct EntryContext {
  Screen& screen;                       // the progress texts
  Keyboard& keyboard;                   // a long walk asks it whether the program must end
  const StationSettings& settings;      // the station and the file stem
  const MultiplierChoice& multipliers;  // the listing's marks of each multiplier's first QSO
  const ContestTotals& totals;          // the QSOs the entry holds and the sheet's score
  const KvlIni& kvlIni;                 // the Cabrillo log's own settings
  LogStore& log;                        // open, as the run opened it before writing
  DataLocation data;                    // where the files go, and how their failures name them
};

}  // namespace kvl
