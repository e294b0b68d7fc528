// Modem-control lines kept in memory shared with every child forked after them, so a test
// sees what the key-line guardian (a child process) set, without a real port. The device the
// key line opens can then be any file.
#pragma once

#include <atomic>

#include "platform/serial_key_line.h"

namespace kvl::test {

class SharedModemLines : public ModemLines {
 public:
  SharedModemLines();
  ~SharedModemLines() override;
  SharedModemLines(const SharedModemLines&) = delete;
  SharedModemLines& operator=(const SharedModemLines&) = delete;

  bool set(int fd, int lines) override;

  // The lines as last set (TIOCM_DTR and the rest), and how many times DTR went up.
  int lines() const;
  int dtrRaises() const;

 private:
  struct State {
    std::atomic<int> lines{0};
    std::atomic<int> dtrRaises{0};
  };
  State* state_;
};

}  // namespace kvl::test
