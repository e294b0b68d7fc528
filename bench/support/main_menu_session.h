// The built kvl on a pseudo-terminal at its main menu, over the sample log of a given size:
// where the F7 benchmark starts and where the entry line's benchmarks press F1.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "harness/program_fixture.h"
#include "support/pty_session.h"

namespace kvl::test {

struct MainMenuSetup {
  int logSize = 0;  // the sample log's QSOs
  int cwSpeed = 0;  // KVL.SYS's CW speed and port; 0 for none
  int cwPort = 0;
  std::string kvlIni;        // KVL.INI's text; none is written when it is empty
  int rows = 25, cols = 80;  // the terminal's; wider than 80 shows the status panel
};

class MainMenuSession {
 public:
  static constexpr std::chrono::milliseconds Quiet{50};

  // Ends the benchmark with a message (and the terminal's last bytes) when kvl does not
  // come up as it should.
  MainMenuSession(const std::string& binary, const MainMenuSetup& setup);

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

// Says why on stderr, with the terminal's last bytes when there is one, and ends the run.
[[noreturn]] void FailBenchmark(const std::string& why, const PtySession* terminal = nullptr);

// The kvl that $KVL_BINARY names, with the logs' temporary directories on the benchmark's disk
// (BenchDirectory), which is said, and whether it is a RAM disk.
std::string PrepareTerminalBenchmark(const char* argv0);

}  // namespace kvl::test
