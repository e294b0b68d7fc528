/*
 * Takes kvl from the main menu to the call field by answering one prompt at a time, and times a
 * single key from typing until it shows in the terminal's output.
 */
#include "support/entry_line_session.h"

namespace kvl::test {
namespace {

const std::string XtermF1 = "\x1bOP";

}  // namespace

EntryLineSession::EntryLineSession(const std::string& binary, const EntryLineSetup& setup, const std::string& kvlIni)
    : kvl_(binary, MainMenuSetup{FullLogSize - setup.qsosToEnter, setup.cwSpeed, setup.cwPort, kvlIni}) {
  // F1's sequence goes in one write: its Esc alone would end kvl.
  for (const std::string& field : {XtermF1, std::string("cw\r"), std::string("20\r")}) {
    terminal().type(field);
    settle();
  }
}

std::chrono::steady_clock::duration TimedEcho(PtySession& session, const std::string& undo) {
  // The search starts at the output's present end, so a Q drawn earlier cannot pass for the echo.
  const std::size_t from = session.output().size();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  session.type("Q");
  if (!session.waitFor("Q", from, std::chrono::seconds(5))) FailBenchmark("no echo", &session);
  const Clock::duration took = Clock::now() - start;
  if (!undo.empty()) session.type(undo);
  // Draining the redraw of the Q and its undo here keeps it out of the next measurement.
  if (!session.waitForQuiet(EntryLineSession::Quiet)) FailBenchmark("the terminal never went quiet", &session);
  return took;
}

}  // namespace kvl::test
