/*
 * Lays out a directory with the setup files and a filled log, starts kvl there and waits for its
 * main menu. Keys typed through the session then go one at a time, each followed by a wait for
 * quiet. A step that fails ends the whole process through one function, so callers have no errors
 * to check.
 */
#include "support/main_menu_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/log_store.h"
#include "support/bench_disk.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr std::size_t ShownTail = 2000;

}  // namespace

MainMenuSession::MainMenuSession(const std::string& binary, const MainMenuSetup& setup) {
  files_.writeSetup("N7XX", "NV", setup.cwSpeed, setup.cwPort);
  if (!setup.kvlIni.empty()) WriteFileBytes(files_.file("KVL.INI"), setup.kvlIni);
  {
    // The store goes out of scope before kvl starts on the same KVL.MDB.
    LogStore store;
    if (!store.create(files_.file("KVL.MDB")).ok() || !FillSampleLog(store, setup.logSize, 1).ok()) {
      FailBenchmark("cannot fill the log");
    }
  }
  kvl_ = std::make_unique<PtySession>(binary, files_.dir.path(), setup.rows, setup.cols);
  // Offset 0 searches everything since the start, so a menu already drawn still counts.
  if (!kvl_->waitFor("F1=Log", 0, std::chrono::seconds(60))) FailBenchmark("no main menu", kvl_.get());
  settle();
}

void MainMenuSession::settle() {
  if (!kvl_->waitForQuiet(Quiet)) FailBenchmark("the terminal never went quiet", kvl_.get());
}

void MainMenuSession::typeKeys(const std::string& keys) {
  for (char key : keys) {
    kvl_->type(std::string(1, key));
    settle();
  }
}

void FailBenchmark(const std::string& why, const PtySession* terminal) {
  std::fprintf(stderr, "benchmark: %s\n", why.c_str());
  if (terminal != nullptr) {
    const std::string& out = terminal->output();
    // Of 5,000 bytes the last 2,000 are shown, from offset 3,000; shorter output is shown whole.
    std::fprintf(stderr, "%s\n", Printable(out.substr(out.size() > ShownTail ? out.size() - ShownTail : 0)).c_str());
  }
  std::exit(1);
}

std::string PrepareTerminalBenchmark(const char* argv0) {
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) FailBenchmark("KVL_BINARY must name the built kvl");
  // This has to run before a session is built, because TMPDIR decides where its temporary
  // directory goes.
  const std::filesystem::path directory = BenchDirectory(argv0);
  ::setenv("TMPDIR", directory.c_str(), 1);
  std::printf("Log directory: %s%s\n", directory.c_str(),
              IsRamDisk(directory) ? " (a RAM disk: the figures say nothing of a real one)" : "");
  return binary;
}

}  // namespace kvl::test
