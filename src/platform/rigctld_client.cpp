// Each exchange is one command line and its reply's lines: "f" gives the frequency, "m" the mode
// and the passband, an error one "RPRT -n" line; a command that sets ("F", "b", "L", "T",
// "\stop_morse") is answered by one "RPRT n" line, 0 when done. Nothing a radio says comes
// near the bound.
#include "platform/rigctld_client.h"

#include <hamlib/rig.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace kvl {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* RigctldPort = "4532";
// Each reply gives up after this, as hamlib's own exchanges with a radio do.
constexpr auto ReplyTimeout = 500ms;
// The longest reply rigctld gives to "f" or "m" is some 30 bytes.
constexpr std::size_t MaxReplyBytes = 256;
constexpr std::size_t MaxModeLength = 12;

constexpr const char* TooLong = "rigctld's reply is longer than any radio's";

struct HostAndPort {
  std::string host, port;
};

// "host:port", "[v6 address]:port", or a host alone.
HostAndPort Split(const std::string& address) {
  if (address.starts_with('[')) {
    const std::size_t close = address.find(']');
    if (close != std::string::npos) {
      const bool portGiven = address.size() > close + 2 && address[close + 1] == ':';
      return {address.substr(1, close - 1), portGiven ? address.substr(close + 2) : RigctldPort};
    }
  }
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos) return {address, RigctldPort};
  return {address.substr(0, colon), address.substr(colon + 1)};
}

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

// The socket once connected, or errno's reason; ETIMEDOUT when the deadline passed.
int ConnectWithin(int socket, const addrinfo& to, Clock::time_point deadline) {
  if (::connect(socket, to.ai_addr, to.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd writable{socket, POLLOUT, 0};
  const int ready = ::poll(&writable, 1, Remaining(deadline));
  if (ready == 0) return ETIMEDOUT;
  if (ready < 0) return errno;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<std::int64_t> ParseFrequency(std::string_view line) {
  line = Trimmed(line);
  double hz = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), hz);
  if (line.empty() || error != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return RadioFrequencyHz(hz);
}

// hamlib names its modes in capitals and digits; anything else is no mode, and is never put on
// the operator's terminal as it came.
std::string ParseMode(std::string_view line) {
  line = Trimmed(line);
  const bool aName = !line.empty() && line.size() <= MaxModeLength && std::all_of(line.begin(), line.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return aName ? std::string(line) : "?";
}

bool IsErrorLine(std::string_view line) { return line.starts_with("RPRT "); }

// -RIG_EPROTO for an RPRT line whose code is no number.
int CodeOf(std::string_view line) {
  const std::string_view number = Trimmed(line.substr(5));
  int code = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return -RIG_EPROTO;
  return code;
}

std::string ErrorOf(std::string_view line) { return HamlibProblem(CodeOf(line)); }

// rigctld takes the rest of the line as the text: a line break in it would be a command of its
// own, so only what a Morse keyer can send goes.
std::string MorseLine(const std::string& text) {
  std::string line = "b ";
  for (const char c : text) {
    if (c >= ' ' && c <= '~') line += c;
  }
  return line;
}

std::string CommandLine(const RigCommand& command) {
  switch (command.kind) {
    case RigCommand::Kind::Tune:
      return "F " + std::to_string(command.value);
    case RigCommand::Kind::SendMorse:
      return MorseLine(command.text);
    case RigCommand::Kind::StopMorse:
      return "\\stop_morse";
    case RigCommand::Kind::KeyerSpeed:
      return "L KEYSPD " + std::to_string(command.value);
    case RigCommand::Kind::Ptt:
      return command.value != 0 ? "T 1" : "T 0";
  }
  return "";
}

}  // namespace

RigctldClient::Opened RigctldClient::open(const std::string& address, std::chrono::milliseconds connectTimeout) {
  const HostAndPort where = Split(address);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int looked = ::getaddrinfo(where.host.c_str(), where.port.c_str(), &hints, &found); looked != 0) {
    return {nullptr, address + ": " + ::gai_strerror(looked)};
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  const Clock::time_point deadline = Clock::now() + connectTimeout;
  int error = EHOSTUNREACH;
  for (const addrinfo* to = found; to != nullptr; to = to->ai_next) {
    FileDescriptor socket(::socket(to->ai_family, to->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, to->ai_protocol));
    if (!socket.valid()) {
      error = errno;
      continue;
    }
    error = ConnectWithin(socket.get(), *to, deadline);
    if (error == 0) return {std::unique_ptr<RigctldClient>(new RigctldClient(std::move(socket))), ""};
  }
  if (error == ETIMEDOUT) return {nullptr, "no answer from " + address};
  return {nullptr, std::strerror(error)};
}

RigReading RigctldClient::read() {
  const Reply frequency = exchange("f", 1);
  if (!frequency.problem.empty()) return {false, std::nullopt, "", frequency.problem};
  if (IsErrorLine(frequency.lines[0])) return {false, std::nullopt, "", ErrorOf(frequency.lines[0])};
  const Reply mode = exchange("m", 2);
  if (!mode.problem.empty()) return {false, std::nullopt, "", mode.problem};
  if (IsErrorLine(mode.lines[0])) return {false, std::nullopt, "", ErrorOf(mode.lines[0])};
  return {true, ParseFrequency(frequency.lines[0]), ParseMode(mode.lines[0]), ""};
}

RigCommandResult RigctldClient::carryOut(const RigCommand& command) {
  const Reply reply = exchange(CommandLine(command), 1);
  if (!reply.problem.empty()) return {0, reply.problem};
  if (!IsErrorLine(reply.lines[0])) return {0, "rigctld's reply is not the radio's answer to a command"};
  return {CodeOf(reply.lines[0]), ""};
}

// Bytes waiting before a command are more of the last reply than its lines.
RigctldClient::Reply RigctldClient::exchange(std::string_view command, std::size_t lines) {
  Reply reply;
  char waiting = 0;
  if (::recv(socket_.get(), &waiting, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
    reply.problem = TooLong;
    return reply;
  }
  const std::string line = std::string(command) + "\n";
  if (::send(socket_.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    reply.problem = std::strerror(errno);
    return reply;
  }
  std::string text = receive(lines, reply);
  if (!reply.problem.empty()) return reply;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
    reply.lines.push_back(text.substr(0, end));
    text.erase(0, end + 1);
  }
  if (!text.empty() || reply.lines.size() > lines) reply.problem = TooLong;
  return reply;
}

// Reads until the reply has its lines, an error line has come, or the bound is passed.
std::string RigctldClient::receive(std::size_t lines, Reply& reply) {
  const Clock::time_point deadline = Clock::now() + ReplyTimeout;
  std::string text;
  for (;;) {
    const std::size_t got = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (got >= lines || (got >= 1 && IsErrorLine(text))) return text;
    if (text.size() >= MaxReplyBytes) {
      reply.problem = TooLong;
      return text;
    }
    pollfd readable{socket_.get(), POLLIN, 0};
    const int ready = ::poll(&readable, 1, Remaining(deadline));
    if (ready == 0) {
      reply.problem = "rigctld does not answer";
      return text;
    }
    char bytes[MaxReplyBytes + 1];
    const ssize_t read = ready < 0 ? -1 : ::recv(socket_.get(), bytes, MaxReplyBytes + 1 - text.size(), 0);
    if (read == 0) {
      reply.problem = "rigctld closed the connection";
      return text;
    }
    if (read < 0 && errno != EINTR && errno != EAGAIN) {
      reply.problem = std::strerror(errno);
      return text;
    }
    if (read > 0) text.append(bytes, static_cast<std::size_t>(read));
  }
}

}  // namespace kvl
