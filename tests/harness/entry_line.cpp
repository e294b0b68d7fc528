// The entry line driven as the program's loop drives it.
#include "harness/entry_line.h"

#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "screens/qso_entry.h"

namespace kvl::test {

NextStep DriveEntryLine(Program& p) { return Drive(p, RunQsoEntry(QsoEntryContextOf(p))); }

}  // namespace kvl::test
