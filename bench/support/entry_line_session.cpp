/*
 * Brings kvl up on a nearly full log and types into it as an operator would. The constructor
 * writes the files, starts the program and walks from the main menu to the call field; after that,
 * callers type and wait through the session. Each step waits for the terminal, and one that fails
 * ends the whole run through FailBenchmark.
 */
#include "support/entry_line_session.h"

#include <cstdio>
#include <cstdlib>

#include "data/log_store.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string XtermF1 = "\x1bOP";
constexpr std::size_t ShownTail = 2000;

}  // namespace

EntryLineSession::EntryLineSession(const std::string& binary, const EntryLineSetup& setup, const std::string& kvlIni) {
  files_.writeSetup("N7XX", "NV", setup.cwSpeed, setup.cwPort);
  if (!kvlIni.empty()) WriteFileBytes(files_.file("KVL.INI"), kvlIni);
  {
    // The block closes the store before kvl starts on the same file.
    LogStore store;
    if (!store.create(files_.file("KVL.MDB")).ok() || !FillSampleLog(store, FullLogSize - setup.qsosToEnter, 1).ok()) {
      FailBenchmark("cannot fill the log");
    }
  }
  if (!kvlIni.empty()) WriteFileBytes(files_.file("KVL.INI"), kvlIni);
  kvl_ = std::make_unique<PtySession>(binary, files_.dir.path());
  if (!kvl_->waitFor("F1=Log", 0, std::chrono::seconds(60))) FailBenchmark("no main menu", kvl_.get());
  // F1's sequence goes in one write: its Esc alone would end kvl.
  for (const std::string& field : {XtermF1, std::string("cw\r"), std::string("20\r")}) {
    kvl_->type(field);
    settle();
  }
}

void EntryLineSession::settle() {
  if (!kvl_->waitForQuiet(Quiet)) FailBenchmark("the terminal never went quiet", kvl_.get());
}

void EntryLineSession::typeKeys(const std::string& keys) {
  for (char key : keys) {
    kvl_->type(std::string(1, key));
    settle();
  }
}

std::chrono::steady_clock::duration TimedEcho(PtySession& session, const std::string& undo) {
  // Only output after this point counts, as a Q drawn earlier would match at once.
  const std::size_t from = session.output().size();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  session.type("Q");
  if (!session.waitFor("Q", from, std::chrono::seconds(5))) FailBenchmark("no echo", &session);
  const Clock::duration took = Clock::now() - start;
  if (!undo.empty()) session.type(undo);
  // Lets the drawing of the undo finish, so that it cannot run into the next echo.
  if (!session.waitForQuiet(EntryLineSession::Quiet)) FailBenchmark("the terminal never went quiet", &session);
  return took;
}

void FailBenchmark(const std::string& why, const PtySession* terminal) {
  std::fprintf(stderr, "benchmark: %s\n", why.c_str());
  if (terminal != nullptr) {
    const std::string& out = terminal->output();
    // Shows at most the last 2000 bytes: 5000 bytes of output are printed from 3000 on, 300 in
    // full.
    std::fprintf(stderr, "%s\n", Printable(out.substr(out.size() > ShownTail ? out.size() - ShownTail : 0)).c_str());
  }
  std::exit(1);
}

}  // namespace kvl::test
