// The daemon is a child of the test; rigctl runs to its end for each move, so a move is done
// when tune() returns.
#include "support/rigctld_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/free_port.h"

// Spawn hands this to each child, so rigctld and rigctl run with the test's own environment.
extern char** environ;

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Port and address are stored in network byte order. Port 0 is a valid argument for bind: the
// kernel then picks a free port.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Starts the program named by arguments[0], looked up on PATH, and returns its pid, or -1 when it
// could not be started. A pid returned here has to be waited for by the caller, or the ended child
// stays behind as a zombie.
pid_t Spawn(const std::vector<std::string>& arguments, bool quiet) {
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which stay alive through the call; the cast only
  // satisfies the C signature, and the strings are not written to.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions run in the child alone, so the test's own output is untouched.
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, 0 for success, so the result is tested and not
  // errno.
  return spawned == 0 ? pid : -1;
}

// Blocks until the child ends and reaps it. A child killed by a signal counts as -1, so it cannot
// pass for a clean exit of 0.
int WaitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shell's "command -v" exits with 0 only when it finds the name, so nothing of the program
// itself is run.
bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

bool RigctldProcess::Available() { return OnPath("rigctld") && OnPath("rigctl"); }

// The port is chosen once and kept, which is why restart() comes back at the address the test has
// already handed out.
RigctldProcess::RigctldProcess() : port_(FreeLoopbackPort()) { start(); }

RigctldProcess::~RigctldProcess() { stop(); }

std::string RigctldProcess::address() const { return "127.0.0.1:" + std::to_string(port_); }

// Returns only once a connection has succeeded, so a caller may use the daemon at once; every
// other outcome is an exception.
void RigctldProcess::start() {
  pid_ = Spawn({"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port_)}, true);
  if (pid_ < 0) throw std::runtime_error("rigctld does not start");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!accepting()) {
    // With WNOHANG waitpid gives 0 while the daemon runs and its pid once it has ended. That call
    // also reaps it, so pid_ is cleared to keep stop() from signalling a number that may belong to
    // another process by then.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("rigctld ended at once (its port taken meanwhile?)");
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("rigctld takes no connection");
    std::this_thread::sleep_for(20ms);
  }
}

// A trial connection, closed without a word: it is refused as long as nothing listens on the port.
bool RigctldProcess::accepting() const {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port_);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// May be called again, or before the destructor, without effect. The guard matters: kill() with -1
// would signal every process the test is allowed to signal. Waiting for the end means the daemon's
// listening socket is closed before restart() asks for the same port.
void RigctldProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  WaitFor(pid_);
  pid_ = -1;
}

void RigctldProcess::restart() {
  stop();
  start();
}

// Speaks to the daemon directly instead of running rigctl. The reply is read a byte at a time up
// to the line break, the end of the connection or 16 characters; anything but exactly "0" or "1",
// such as an error line, gives nothing.
std::optional<bool> RigctldProcess::transmitting() const {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  const sockaddr_in address = Loopback(port_);
  std::string reply;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && write(fd, "t\n", 2) == 2) {
    char byte = 0;
    while (reply.size() < 16 && read(fd, &byte, 1) == 1 && byte != '\n') reply += byte;
  }
  close(fd);
  if (reply == "0" || reply == "1") return reply == "1";
  return std::nullopt;
}

// On a loaded machine rigctl may give up on a daemon that has only just started answering, so
// a move is tried a few times before the test is told it failed.
bool RigctldProcess::tune(std::int64_t hz, const std::string& mode) {
  const std::string port = "127.0.0.1:" + std::to_string(port_);
  // Five attempts with 200 ms before each but the first, so a failing move sleeps 0.8 s in all
  // besides the time rigctl takes.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(200ms);
    // Model 2 is hamlib's client for a running rigctld. Frequency and mode go in one run, so its
    // exit status covers both; the last 0 asks for the mode's default passband.
    const pid_t rigctl = Spawn({"rigctl", "-m", "2", "-r", port, "F", std::to_string(hz), "M", mode, "0"}, true);
    if (rigctl > 0 && WaitFor(rigctl) == 0) return true;
  }
  return false;
}

// The command goes into a shell line unquoted, so "l KEYSPD" reaches rigctl as two arguments.
std::string RigctldProcess::ask(const std::string& command) const {
  const std::string line = "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) + " " + command + " 2>/dev/null";
  FILE* rigctl = popen(line.c_str(), "r");
  if (rigctl == nullptr) return "";
  std::string answer;
  char bytes[256];
  while (std::fgets(bytes, sizeof bytes, rigctl) != nullptr) answer += bytes;
  // The exit status is known only after the output has been read to its end. Whatever was printed
  // is dropped when it is not 0.
  const bool answered = pclose(rigctl) == 0;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
  return answered ? answer : "";
}

// Nothing ever calls accept(): the kernel completes the handshakes for the backlog, so a client
// sees itself connected and then waits for an answer.
SilentListener::SilentListener() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // The address is bound with port 0, and getsockname then fills in the port the kernel chose.
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || listen(fd_, 16) != 0) {
    throw std::runtime_error("no loopback listener");
  }
  port_ = ntohs(address.sin_port);
}

// Connections the kernel took on the listener's behalf go with it; none was ever answered.
SilentListener::~SilentListener() {
  if (fd_ >= 0) close(fd_);
}

std::string SilentListener::address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace kvl::test
