// F9: the log check's findings, one a line, each opening its QSO in F2.
#pragma once

#include <filesystem>

#include "screens/edit_qso.h"
#include "ui/screen_mode.h"
#include "ui/task.h"

namespace kvl {

class CheckFileLoader;
class Keyboard;
struct KvlIni;

struct LogCheckScreenContext {
  // The screen, the keys, the log and everything F2 changes when a finding opens its QSO.
  EditQsoContext edit;
  Keyboard& keyboard;                    // the walk over the log asks it whether the program must end
  const KvlIni& kvlIni;                  // the contest's hours
  const std::filesystem::path& workDir;  // with the setup's data path, where the log is
  CheckFileLoader& checkFiles;           // the known calls, once read
};

Task<NextStep> CheckLogScreen(LogCheckScreenContext context);

}  // namespace kvl
