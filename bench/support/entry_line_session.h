// The built kvl on a pseudo-terminal, on the entry line of a log one short of full by a given
// count, the cursor in the call field of a 20 m CW QSO: where the terminal benchmarks type.
#pragma once

#include <chrono>
#include <string>

#include "support/main_menu_session.h"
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
  static constexpr std::chrono::milliseconds Quiet = MainMenuSession::Quiet;

  // Ends the benchmark with a message (and the terminal's last bytes) when kvl does not
  // come up as it should.
  // `kvlIni` is KVL.INI's text; none is written when it is empty.
  EntryLineSession(const std::string& binary, const EntryLineSetup& setup, const std::string& kvlIni = "");

  // Reads on until the terminal has been quiet for Quiet.
  void settle() { kvl_.settle(); }
  // Each key is typed once the one before has been drawn, as by a fast operator.
  void typeKeys(const std::string& keys) { kvl_.typeKeys(keys); }

  PtySession& terminal() { return kvl_.terminal(); }
  std::filesystem::path file(const std::string& name) const { return kvl_.file(name); }
  std::filesystem::path directory() const { return kvl_.directory(); }

 private:
  MainMenuSession kvl_;
};

// One echo: "Q" typed, timed until the terminal shows it, then `undo` typed untimed and the
// terminal left to go quiet.
std::chrono::steady_clock::duration TimedEcho(PtySession& session, const std::string& undo);

}  // namespace kvl::test
