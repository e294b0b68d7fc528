// One thread polls the listener and every pair of sockets; a cut simply stops polling them, a
// delay holds what was read until it is due.
#include "support/tcp_relay.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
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

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

using Clock = std::chrono::steady_clock;

// Bytes read from one side, held until they are due at the other.
struct Held {
  Clock::time_point due;
  std::string bytes;
};

// One connection: its two sockets and what each direction holds.
struct Pair {
  int client = -1, server = -1;
  std::deque<Held> toServer, toClient;
};

// Takes what one side has; false when it is gone.
bool Take(int from, std::deque<Held>& into, Clock::time_point due) {
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.push_back({due, std::string(buffer, static_cast<std::size_t>(got))});
  return true;
}

// Writes what is due; false when the other side is gone.
bool Deliver(int to, std::deque<Held>& held, Clock::time_point now) {
  while (!held.empty() && held.front().due <= now) {
    const std::string& bytes = held.front().bytes;
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t wrote = ::write(to, bytes.data() + sent, bytes.size() - sent);
      if (wrote <= 0) return false;
      sent += static_cast<std::size_t>(wrote);
    }
    held.pop_front();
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
  // The thread starts last, because run() uses the listener that was set up above.
  worker_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
  // The flag ends the loop at its next round, and the join comes before the listener is closed,
  // since run() still polls it until then.
  stopping_ = true;
  worker_.join();
  ::close(listener_);
}

void TcpRelay::run() {
  std::vector<Pair> pairs;
  std::vector<Pair> frozen;  // held open through a cut
  const auto closePair = [](const Pair& pair) {
    ::close(pair.client);
    ::close(pair.server);
  };
  while (!stopping_) {
    // During a cut neither the listener nor any pair is read. Bytes pile up in the socket buffers,
    // and new clients are connected by the kernel but not served until heal().
    if (cut_) {
      for (Pair& pair : pairs) frozen.push_back(std::move(pair));
      pairs.clear();
      ::usleep(20000);
      continue;
    }
    // Reached only when no cut is in force, so this is where the connections from before a cut are
    // finally closed.
    for (const Pair& pair : frozen) closePair(pair);
    frozen.clear();
    // The listener has slot 0 and pair i the slots 1 + 2i and 2 + 2i, so the third pair sits at 5
    // and 6. The loop below relies on this layout.
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      fds.push_back({pair.client, POLLIN, 0});
      fds.push_back({pair.server, POLLIN, 0});
    }
    (void)::poll(fds.data(), fds.size(), delayMs_ > 0 ? 2 : 20);
    // The cut may have come while poll() was waiting; leaving here keeps what arrived meanwhile
    // from passing.
    if (cut_) continue;
    const Clock::time_point now = Clock::now();
    // Without a delay this equals `now`, so bytes are passed on in the round that read them. With
    // 50 ms they stay queued, and the shorter poll timeout of 2 ms keeps them from leaving much
    // too late.
    const Clock::time_point due = now + std::chrono::milliseconds(delayMs_.load());
    std::vector<Pair> kept;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = pairs[i];
      const short clientEvents = fds[1 + 2 * i].revents, serverEvents = fds[2 + 2 * i].revents;
      bool open = true;
      if (clientEvents != 0) open = Take(pair.client, pair.toServer, due);
      if (open && serverEvents != 0) open = Take(pair.server, pair.toClient, due);
      // Delivery runs every round, with or without new events, because held bytes fall due by time
      // alone. If either side is gone, both sockets are closed, so the other end learns of it.
      open = open && Deliver(pair.server, pair.toServer, now) && Deliver(pair.client, pair.toClient, now);
      if (open) {
        kept.push_back(std::move(pair));
      } else {
        closePair(pair);
      }
    }
    pairs = std::move(kept);
    // New pairs are added only after the loop above, as they have no slot in this round's `fds`.
    if ((fds[0].revents & POLLIN) != 0) {
      const int client = ::accept(listener_, nullptr, nullptr);
      // A client is counted and kept only if the target takes the connection; otherwise it is
      // closed at once.
      const int server = client >= 0 ? ConnectTo(targetPort_) : -1;
      if (server >= 0) {
        ++connections_;
        pairs.push_back({client, server, {}, {}});
      } else if (client >= 0) {
        ::close(client);
      }
    }
  }
  // The worker owns all the pair sockets, so it closes them itself, those held through a cut as
  // well.
  for (const Pair& pair : pairs) closePair(pair);
  for (const Pair& pair : frozen) closePair(pair);
}

}  // namespace kvl::test
