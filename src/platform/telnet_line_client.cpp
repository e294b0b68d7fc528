// The thread and the loop share one state under a mutex: the lines read, the faults, the lines
// to send. Two eventfds carry the wake-ups, the thread's to the loop and the loop's (a line to
// send, the end) to the thread, which waits for the socket and its own in one poll.
#include "platform/telnet_line_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/worker.h"

namespace kvl {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

struct TelnetLineClient::Shared {
  TelnetEndpoint endpoint;
  TelnetLogin login;
  FileDescriptor toLoop{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  FileDescriptor toThread{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  std::mutex mutex;
  bool stopping = false;
  bool loggedIn = false;
  std::deque<std::string> lines;
  std::vector<std::string> faults;
  std::deque<std::string> outgoing;

  void tellLoop() const {
    const std::uint64_t one = 1;
    (void)!::write(toLoop.get(), &one, sizeof one);
  }
  void wakeThread() const {
    const std::uint64_t one = 1;
    (void)!::write(toThread.get(), &one, sizeof one);
  }
  bool stopAsked() {
    std::lock_guard lock(mutex);
    return stopping;
  }
};

namespace {

constexpr auto ConnectTimeout = 10s;
constexpr auto FirstPause = 1s;
constexpr auto LongestPause = 60s;
// A connection that lasted this long was good: the next pause starts short again.
constexpr auto GoodConnection = 60s;
constexpr std::size_t ReadChunk = 4096;

constexpr unsigned char TelnetIac = 255;
constexpr unsigned char TelnetSb = 250;
constexpr unsigned char TelnetSe = 240;
constexpr unsigned char TelnetWill = 251;
constexpr unsigned char TelnetDont = 254;

using Shared = TelnetLineClient::Shared;

void Drain(int eventFd) {
  std::uint64_t count = 0;
  (void)!::read(eventFd, &count, sizeof count);
}

std::string ErrorText(int error) { return std::strerror(error); }

int Remaining(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits for `events` on the socket or a wake-up from the loop until the deadline; true when the
// socket is ready.
bool WaitFor(Shared& shared, int socket, short events, SteadyClock::time_point deadline) {
  pollfd fds[2] = {{socket, events, 0}, {shared.toThread.get(), POLLIN, 0}};
  const int ready = ::poll(fds, socket >= 0 ? 2 : 1, Remaining(deadline));
  (void)ready;
  return socket >= 0 && fds[0].revents != 0;
}

// Sleeps the pause out, ending early only when the owner asks the thread to end.
void Pause(Shared& shared, std::chrono::seconds pause) {
  const auto deadline = SteadyClock::now() + pause;
  while (SteadyClock::now() < deadline && !shared.stopAsked()) {
    pollfd wake{shared.toThread.get(), POLLIN, 0};
    if (::poll(&wake, 1, Remaining(deadline)) > 0) Drain(shared.toThread.get());
  }
}

struct Connected {
  FileDescriptor socket;
  std::string problem;
};

Connected ConnectTo(Shared& shared) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(shared.endpoint.port);
  const int resolved = ::getaddrinfo(shared.endpoint.host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0) return {FileDescriptor(), ::gai_strerror(resolved)};
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  std::string problem = "no address";
  const auto deadline = SteadyClock::now() + ConnectTimeout;
  for (const addrinfo* to = found; to != nullptr && !shared.stopAsked(); to = to->ai_next) {
    FileDescriptor socket(::socket(to->ai_family, to->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, to->ai_protocol));
    if (!socket.valid()) {
      problem = ErrorText(errno);
      continue;
    }
    if (::connect(socket.get(), to->ai_addr, to->ai_addrlen) != 0 && errno != EINPROGRESS) {
      problem = ErrorText(errno);
      continue;
    }
    while (!WaitFor(shared, socket.get(), POLLOUT, deadline) && SteadyClock::now() < deadline && !shared.stopAsked())
      Drain(shared.toThread.get());
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0 && SteadyClock::now() >= deadline) error = ETIMEDOUT;
    if (error == 0) return {std::move(socket), ""};
    problem = ErrorText(error);
  }
  return {FileDescriptor(), problem};
}

// Telnet's option talk (IAC and what follows) is dropped: a cluster needs none of it.
class TelnetFilter {
 public:
  void take(unsigned char byte, std::string& out) {
    switch (state_) {
      case State::Data:
        if (byte == TelnetIac)
          state_ = State::Command;
        else
          out += static_cast<char>(byte);
        break;
      case State::Command:
        if (byte == TelnetIac) {
          out += static_cast<char>(byte);
          state_ = State::Data;
        } else if (byte >= TelnetWill && byte <= TelnetDont) {
          state_ = State::Option;
        } else {
          state_ = byte == TelnetSb ? State::Sub : State::Data;
        }
        break;
      case State::Option:
        state_ = State::Data;
        break;
      case State::Sub:
        if (byte == TelnetIac) state_ = State::SubIac;
        break;
      case State::SubIac:
        state_ = byte == TelnetSe ? State::Data : State::Sub;
        break;
    }
  }

 private:
  enum class State { Data, Command, Option, Sub, SubIac };
  State state_ = State::Data;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool EndsWith(std::string_view text, std::string_view end) {
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string_view::npos) return false;
  return text.substr(0, last + 1).ends_with(end);
}

// One connection from its first byte to its end: the login, then lines both ways.
class Session {
 public:
  Session(Shared& shared, FileDescriptor socket) : shared_(shared), socket_(std::move(socket)) {}

  // Why the connection ended, or nothing when the owner asked for the end.
  std::optional<std::string> run() {
    while (!shared_.stopAsked()) {
      const short events = static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT));
      pollfd fds[2] = {{socket_.get(), events, 0}, {shared_.toThread.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return ErrorText(errno);
      if (fds[1].revents != 0) Drain(shared_.toThread.get());
      takeOutgoing();
      if ((fds[0].revents & POLLOUT) != 0 || !pending_.empty()) {
        if (std::optional<std::string> problem = write()) return problem;
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (std::optional<std::string> problem = read()) return problem;
      }
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> read() {
    unsigned char buffer[ReadChunk];
    const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, 0);
    if (got == 0) return std::string("closed by the cluster");
    if (got < 0) return errno == EAGAIN || errno == EINTR ? std::nullopt : std::optional(ErrorText(errno));
    std::string text;
    for (ssize_t i = 0; i < got; ++i) filter_.take(buffer[i], text);
    std::vector<std::string> complete;
    for (char c : text) takeByte(c, complete);
    answerPrompt(partial_);
    hand(std::move(complete));
    return std::nullopt;
  }

  void takeByte(char c, std::vector<std::string>& complete) {
    if (c == '\n') {
      if (!overlong_) {
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        answerPrompt(partial_, true);
        complete.push_back(std::move(partial_));
      }
      partial_.clear();
      overlong_ = false;
    } else if (!overlong_) {
      partial_ += c;
      if (partial_.size() > TelnetLineClient::LongestLine) {
        overlong_ = true;
        partial_.clear();
      }
    }
  }

  // The node asks for the call at a prompt with no line end after it, and may ask for the
  // password the same way; many never do, and their next words (a greeting, their prompt, a
  // spot) say the call was taken. A password goes only to a node that asks for it.
  void answerPrompt(const std::string& text, bool wholeLine = false) {
    const std::string lower = Lower(text);
    if (!loginSent_) {
      if (!EndsWith(lower, "login:") && !EndsWith(lower, "call:") && !EndsWith(lower, "callsign:")) return;
      loginSent_ = true;
      queue(shared_.login.login);
      if (!shared_.login.password) loggedInNow();
      partial_.clear();
    } else if (shared_.login.password && !passwordSent_ && EndsWith(lower, "password:")) {
      passwordSent_ = true;
      queue(*shared_.login.password);
      if (!loggedIn_) loggedInNow();
      partial_.clear();
    } else if (!loggedIn_ && saysLoggedIn(text, wholeLine)) {
      loggedInNow();
    }
  }

  // Not a blank line, nor the node's echo of the call; a prompt ends with ">".
  bool saysLoggedIn(const std::string& text, bool wholeLine) const {
    const std::string words = Lower(Trim(text));
    if (words.empty() || words == Lower(shared_.login.login)) return false;
    return wholeLine || words.ends_with('>');
  }

  void loggedInNow() {
    loggedIn_ = true;
    for (const std::string& command : shared_.login.commands) queue(command);
    std::lock_guard lock(shared_.mutex);
    shared_.loggedIn = true;
  }

  void hand(std::vector<std::string> complete) {
    if (complete.empty()) return;
    {
      std::lock_guard lock(shared_.mutex);
      for (std::string& line : complete) shared_.lines.push_back(std::move(line));
      while (shared_.lines.size() > TelnetLineClient::MostWaitingLines) shared_.lines.pop_front();
    }
    shared_.tellLoop();
  }

  void queue(const std::string& line) { pending_ += line + "\r\n"; }

  void takeOutgoing() {
    std::lock_guard lock(shared_.mutex);
    for (const std::string& line : shared_.outgoing) queue(line);
    shared_.outgoing.clear();
  }

  std::optional<std::string> write() {
    if (pending_.empty()) return std::nullopt;
    const ssize_t sent = ::send(socket_.get(), pending_.data(), pending_.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR ? std::nullopt : std::optional(ErrorText(errno));
    pending_.erase(0, static_cast<std::size_t>(sent));
    return std::nullopt;
  }

  Shared& shared_;
  FileDescriptor socket_;
  TelnetFilter filter_;
  std::string partial_;
  bool overlong_ = false;  // the rest of the line is dropped up to its end
  bool loginSent_ = false, passwordSent_ = false, loggedIn_ = false;
  std::string pending_;  // bytes for the node not yet taken by the socket
};

class Connector {
 public:
  explicit Connector(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  void run() {
    std::chrono::seconds pause = FirstPause;
    while (!shared_->stopAsked()) {
      Connected connected = ConnectTo(*shared_);
      if (shared_->stopAsked()) return;
      if (!connected.socket.valid()) {
        tell("Cluster " + where() + " cannot be reached: " + connected.problem);
      } else {
        const auto start = SteadyClock::now();
        const std::optional<std::string> ended = Session(*shared_, std::move(connected.socket)).run();
        loggedOut();
        if (!ended) return;
        if (SteadyClock::now() - start >= GoodConnection) pause = FirstPause;
        told_.clear();  // a loss after a connection is news, however often it comes
        tell("Cluster " + where() + " lost: " + *ended);
      }
      Pause(*shared_, pause);
      pause = std::min<std::chrono::seconds>(pause * 2, LongestPause);
    }
  }

 private:
  std::string where() const { return shared_->endpoint.host + ":" + std::to_string(shared_->endpoint.port); }

  // A node that stays away is told once, not at every try.
  void tell(const std::string& fault) {
    if (fault == told_) return;
    told_ = fault;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->faults.push_back(fault);
    }
    shared_->tellLoop();
  }

  void loggedOut() {
    std::lock_guard lock(shared_->mutex);
    shared_->loggedIn = false;
    shared_->outgoing.clear();
  }

  std::shared_ptr<Shared> shared_;
  std::string told_;
};

}  // namespace

TelnetLineClient::TelnetLineClient(TelnetEndpoint endpoint, TelnetLogin login, EventLoop& loop,
                                   std::function<void()> onNews)
    : shared_(std::make_shared<Shared>()), onNews_(std::move(onNews)) {
  shared_->endpoint = std::move(endpoint);
  shared_->login = std::move(login);
  news_ = loop.watchReadable(shared_->toLoop.get(), [this] {
    Drain(shared_->toLoop.get());
    onNews_();
  });
  Worker::StartDetached("kvl-cluster", [shared = shared_] { Connector(shared).run(); });
}

TelnetLineClient::~TelnetLineClient() {
  news_.reset();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wakeThread();
}

TelnetLineClient::News TelnetLineClient::take() {
  std::lock_guard lock(shared_->mutex);
  News news{{std::make_move_iterator(shared_->lines.begin()), std::make_move_iterator(shared_->lines.end())},
            std::move(shared_->faults)};
  shared_->lines.clear();
  shared_->faults.clear();
  return news;
}

bool TelnetLineClient::send(std::string line) {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->loggedIn) return false;
    shared_->outgoing.push_back(std::move(line));
  }
  shared_->wakeThread();
  return true;
}

}  // namespace kvl
