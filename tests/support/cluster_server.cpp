// One thread takes connections and reads what the client sends; the test's own thread writes
// to the client under the same lock, so a cut never meets a write half done.
#include "support/cluster_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace kvl::test {

// Listens on a loopback port the system picks and serves one client at a time. The worker thread
// accepts connections, sends the prompt and splits incoming bytes into lines, while the test's
// thread sends, cuts and waits. The client's descriptor, the unfinished line and the received
// lines are shared under one mutex, and a condition variable wakes the waiting calls. The worker
// starts last, once the listening socket it polls is ready.
ClusterServer::ClusterServer(std::string prompt) : prompt_(std::move(prompt)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on a loopback port");
  port_ = ntohs(address.sin_port);
  worker_ = std::thread([this] { run(); });
}

ClusterServer::~ClusterServer() {
  // The worker sees the flag after at most one poll of 50 ms. Only after the join are the sockets
  // closed, so it never polls a descriptor closed here.
  stopping_ = true;
  worker_.join();
  cut();
  ::close(listener_);
}

void ClusterServer::run() {
  while (!stopping_) {
    int client = -1;
    {
      // The descriptor is copied so that poll runs without the lock; otherwise a send from the
      // test would wait out the poll.
      std::lock_guard lock(mutex_);
      client = client_;
    }
    pollfd fds[2] = {{listener_, POLLIN, 0}, {client, POLLIN, 0}};
    if (::poll(fds, client >= 0 ? 2 : 1, 50) <= 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted < 0) continue;
      // Outside the block below, because cut takes the same mutex, which cannot be locked twice by
      // one thread.
      cut();
      {
        std::lock_guard lock(mutex_);
        client_ = accepted;
      }
      ++connections_;
      changed_.notify_all();
      send(prompt_);
      // The second poll entry still names the client just replaced, so it must not be read in this
      // pass.
      continue;
    }
    if (client >= 0 && fds[1].revents != 0) {
      char buffer[4096];
      const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        take(buffer, static_cast<std::size_t>(got));
      } else if (got == 0) {
        cut();
      }
    }
  }
}

// A line may come in pieces, so the unfinished part is kept between calls: "K7" and then "ABC\r\n"
// give the one line "K7ABC". The carriage return is looked for in the kept text, so it is found
// even when it came in an earlier read.
void ClusterServer::take(const char* bytes, std::size_t count) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') {
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      received_.push_back(partial_);
      partial_.clear();
    } else {
      partial_ += bytes[i];
    }
  }
  changed_.notify_all();
}

bool ClusterServer::waitForConnections(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

bool ClusterServer::send(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  if (client_ < 0) return false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // The system may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished
    // client an error return instead of a SIGPIPE that would end the test program.
    const ssize_t wrote = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

void ClusterServer::cut() {
  std::lock_guard lock(mutex_);
  if (client_ < 0) return;
  ::shutdown(client_, SHUT_RDWR);
  ::close(client_);
  client_ = -1;
  // Half a line from this client must not become the start of the next one's first line.
  partial_.clear();
}

std::vector<std::string> ClusterServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// Counts over all lines since the start, earlier connections included: to wait for a second
// "K7ABC", ask for 2 times.
bool ClusterServer::waitForReceived(const std::string& line, int times, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout,
                           [&] { return std::count(received_.begin(), received_.end(), line) >= times; });
}

}  // namespace kvl::test
