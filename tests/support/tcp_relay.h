// A TCP relay on a free loopback port to another port, that the test can cut as a network
// cable is cut (the bytes stop, no connection is closed or refused) and heal again, or slow
// down by a delay each way.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace kvl::test {

class TcpRelay {
 public:
  explicit TcpRelay(int targetPort);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int port() const { return port_; }
  // From now on nothing passes; connections stay open and new ones hang.
  void cut() { cut_ = true; }
  // The connections of before the cut are dropped, as a peer that timed out would find them;
  // new ones pass again.
  void heal() { cut_ = false; }
  // From now on every byte is held this long in each direction, as a slow link holds it.
  void delay(std::chrono::milliseconds each) { delayMs_ = static_cast<int>(each.count()); }
  // How many connections the relay has taken since it started.
  int connections() const { return connections_; }

 private:
  void run();

  int targetPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> cut_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<int> delayMs_{0};
  std::atomic<int> connections_{0};
  std::thread worker_;
};

}  // namespace kvl::test
