// hamlib's rigctld with its dummy radio on a free loopback port, started and stopped by a test,
// and moved as an operator turns a radio's dial: through rigctl, as any client of rigctld does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kvl::test {

class RigctldProcess {
 public:
  // Whether rigctld and rigctl are installed.
  static bool Available();

  // Starts rigctld -m 1 -P RIG (the dummy radio, whose PTT a client may key) and waits until
  // it takes connections.
  RigctldProcess();
  ~RigctldProcess();
  RigctldProcess(const RigctldProcess&) = delete;
  RigctldProcess& operator=(const RigctldProcess&) = delete;

  // "127.0.0.1:port", as KVL.INI's [rig] device names it.
  std::string address() const;

  // The dummy radio's frequency and mode; true when rigctl said it was done.
  bool tune(std::int64_t hz, const std::string& mode);
  // The dummy radio's PTT, asked as any client asks ("t"); nothing when it did not answer.
  std::optional<bool> transmitting() const;

  // What rigctl prints for one of its get commands ("f", "l KEYSPD", "t"), without the line
  // break; empty when rigctl failed.
  std::string ask(const std::string& command) const;

  void stop();
  // Starts it again on the same port, as an operator restarts it.
  void restart();

 private:
  void start();
  bool accepting() const;

  int port_ = 0;
  pid_t pid_ = -1;
};

// A TCP listener on a free loopback port that takes every connection and never says a word.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string address() const;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace kvl::test
