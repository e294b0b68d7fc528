// A long run over the log that stays open to SIGTERM, SIGHUP and SIGINT: it looks for an
// ending signal every few records, so the program ends within a second on any log.
#pragma once

#include "platform/keyboard.h"

namespace kvl {

class SignalCheckedWalk {
 public:
  // Few enough that even a slow disk reads them well within a second.
  static constexpr int RecordsPerCheck = 64;

  explicit SignalCheckedWalk(Keyboard& keyboard) : keyboard_(keyboard) {}

  // Called once per record read; throws TerminationRequested when an ending signal is pending.
  void recordRead() {
    if (++records_ % RecordsPerCheck == 0) keyboard_.checkForTermination();
  }

 private:
  Keyboard& keyboard_;
  int records_ = 0;
};

}  // namespace kvl
