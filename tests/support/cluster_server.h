// A DX cluster node served by the test itself on a free loopback port: it greets each
// connection with a login prompt, keeps every line the client sends, and lets the test send
// any bytes to the client or cut the connection as a node that goes away does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvl::test {

class ClusterServer {
 public:
  static constexpr std::chrono::milliseconds DefaultTimeout{10000};

  explicit ClusterServer(std::string prompt = "login: ");
  ~ClusterServer();
  ClusterServer(const ClusterServer&) = delete;
  ClusterServer& operator=(const ClusterServer&) = delete;

  int port() const { return port_; }
  // Connections taken since the start; a new one replaces the one before.
  int connections() const { return connections_; }
  // Waits until `count` connections have been taken; false after the timeout.
  bool waitForConnections(int count, std::chrono::milliseconds timeout = DefaultTimeout) const;

  // Writes the bytes to the client connected now; false when none is.
  bool send(const std::string& bytes);
  // Closes the client's connection as a node that ends it does.
  void cut();

  // Every line the clients sent, without its line end, in the order they came.
  std::vector<std::string> received() const;
  // Waits until `line` has come `times` times in all; false after the timeout.
  bool waitForReceived(const std::string& line, int times = 1,
                       std::chrono::milliseconds timeout = DefaultTimeout) const;

 private:
  void run();
  void take(const char* bytes, std::size_t count);

  std::string prompt_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int client_ = -1;
  std::string partial_;
  std::vector<std::string> received_;
  std::thread worker_;
};

}  // namespace kvl::test
