// The built kvl on a pseudo-terminal, on the entry line of a log one short of full by a given
// count, the cursor in the call field of a 20 m CW QSO: where the terminal benchmarks type.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "harness/program_fixture.h"
#include "support/pty_session.h"

namespace kvl::test {

// What the log holds at most; the benchmarks start below it by the QSOs they enter.
constexpr int FullLogSize = 9999;

struct EntryLineSetup {
  int qsosToEnter = 0;  // the log starts FullLogSize minus these QSOs long
  int cwSpeed = 0;      // KVL.SYS's CW speed and port; 0 for none
  int cwPort = 0;
};

class EntryLineSession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds Quiet{50};

  // Ends the benchmark with a message (and the terminal's last bytes) when kvl does not
  // come up as it should.
  // With `kvlIni`, that text is KVL.INI.
  EntryLineSession(const std::string& binary, const EntryLineSetup& setup, const std::string& kvlIni = {});

  // Reads on until the terminal has been quiet for Quiet.
  void settle();
  // Each key is typed once the one before has been drawn, as by a fast operator.
  void typeKeys(const std::string& keys);

  PtySession& terminal() { return *kvl_; }
  std::filesystem::path file(const std::string& name) const { return files_.file(name); }
  std::filesystem::path directory() const { return files_.dir.path(); }

 private:
  ProgramFixture files_;  // its directory and KVL.SYS; the program is the built kvl
  std::unique_ptr<PtySession> kvl_;
};

// One echo: "Q" typed, timed until the terminal shows it, then `undo` typed untimed and the
// terminal left to go quiet.
std::chrono::steady_clock::duration TimedEcho(PtySession& session, const std::string& undo);

// Says why on stderr, with the terminal's last bytes when there is one, and ends the run.
[[noreturn]] void FailBenchmark(const std::string& why, const PtySession* terminal = nullptr);

}  // namespace kvl::test
