// One thread polls the listener and every pair of sockets; a cut simply stops polling them.
#include "support/tcp_relay.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kvl::test {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Moves what one side has to the other; false when either side is gone.
bool Pass(int from, int to) {
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t wrote = ::write(to, buffer + sent, static_cast<std::size_t>(got - sent));
    if (wrote <= 0) return false;
    sent += wrote;
  }
  return true;
}

}  // namespace

TcpRelay::TcpRelay(int targetPort) : targetPort_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the relay cannot listen");
  }
  port_ = ntohs(address.sin_port);
  worker_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
  stopping_ = true;
  worker_.join();
  ::close(listener_);
}

void TcpRelay::run() {
  std::vector<std::pair<int, int>> pairs;  // client, server
  std::vector<std::pair<int, int>> frozen;  // held open through a cut
  const auto closePair = [](const std::pair<int, int>& pair) {
    ::close(pair.first);
    ::close(pair.second);
  };
  while (!stopping_) {
    if (cut_) {
      for (const auto& pair : pairs) frozen.push_back(pair);
      pairs.clear();
      ::usleep(20000);
      continue;
    }
    for (const auto& pair : frozen) closePair(pair);
    frozen.clear();
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (const auto& [client, server] : pairs) {
      fds.push_back({client, POLLIN, 0});
      fds.push_back({server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), 20) <= 0 || cut_) continue;
    std::vector<std::pair<int, int>> kept;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const short clientEvents = fds[1 + 2 * i].revents, serverEvents = fds[2 + 2 * i].revents;
      bool open = true;
      if (clientEvents != 0) open = Pass(pairs[i].first, pairs[i].second);
      if (open && serverEvents != 0) open = Pass(pairs[i].second, pairs[i].first);
      if (open) {
        kept.push_back(pairs[i]);
      } else {
        closePair(pairs[i]);
      }
    }
    pairs = std::move(kept);
    if ((fds[0].revents & POLLIN) != 0) {
      const int client = ::accept(listener_, nullptr, nullptr);
      const int server = client >= 0 ? ConnectTo(targetPort_) : -1;
      if (server >= 0) {
        pairs.emplace_back(client, server);
      } else if (client >= 0) {
        ::close(client);
      }
    }
  }
  for (const auto& pair : pairs) closePair(pair);
  for (const auto& pair : frozen) closePair(pair);
}

}  // namespace kvl::test
