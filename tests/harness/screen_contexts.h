// The contexts a session's main menu hands its screens, built the same way for the tests and
// benchmarks that drive one screen of a session on its own. Each caller includes the header of
// the screen it drives; this one names the contexts only, so that a change to one screen's
// header rebuilds the tests of that screen alone.
#pragma once

namespace kvl {
struct ContestEntryContext;
struct CountyChangeContext;
struct EntryContext;
struct QsoEntryContext;
struct EditQsoContext;
struct LogCheckScreenContext;
struct SearchLogContext;
struct SetupScreenContext;
}  // namespace kvl

namespace kvl::test {

class Run;
using Program = Run;

CountyChangeContext CountyContextOf(Program& p);
EditQsoContext EditContextOf(Program& p);
SearchLogContext SearchContextOf(Program& p);
LogCheckScreenContext LogCheckContextOf(Program& p);
SetupScreenContext SetupContextOf(Program& p);

// The contest entry's writers and its run (F7).
EntryContext EntryContextOf(Program& p);
ContestEntryContext ContestEntryContextOf(Program& p);

// The QSO entry line's (F1).
QsoEntryContext QsoEntryContextOf(Program& p);

}  // namespace kvl::test
