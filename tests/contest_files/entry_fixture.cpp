// The entry run as the contest-entry tests start it.
#include "contest_files/entry_fixture.h"

#include "harness/screen_contexts.h"
#include "screens/contest_entry.h"

namespace kvl::test {

NextStep RunEntry(Program& p, ScriptedKeyboard& keyboard) {
  keyboard.type("y").press(Keys::Enter).press(Keys::Enter);
  return Drive(p, GenerateContestEntry(ContestEntryContextOf(p)));
}

}  // namespace kvl::test
