/*
 * Runs a program in a child process on a new pseudo-terminal and collects what it writes there.
 * Both constructors go through start(), which forks; the child either executes a binary or calls a
 * function, and then exits. There is no reader thread: output_ grows only while a wait method or
 * the destructor calls readSome(), so a child that writes much can block until the test waits for
 * something. Once readSome() has seen the terminal close, closed_ stays set and the waits give up.
 */
#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace kvl::test {
namespace {

// Only async-signal-safe calls between fork and exec: the test may have threads.
[[noreturn]] void RunInChild(const std::string& binary, const std::filesystem::path& dir) {
  // Comes before the exec, so a relative binary path is resolved from dir. The exit statuses tell
  // the failures apart: 126 for the directory, 127 for the exec.
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  char term[] = "TERM=xterm";
  char locale[] = "LC_ALL=C.UTF-8";
  // This is the child's whole environment; nothing set for the test process reaches it.
  char* environment[] = {term, locale, nullptr};
  char* arguments[] = {const_cast<char*>(binary.c_str()), nullptr};
  ::execve(binary.c_str(), arguments, environment);
  ::_exit(127);
}

// Checks every 5 ms and reaps the child when it has ended. ECHILD counts as ended, so asking again
// after the child was reaped still gives true. A `within` of zero makes a single check.
bool Ended(pid_t pid, std::chrono::milliseconds within) {
  const auto giveUp = std::chrono::steady_clock::now() + within;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

PtySession::PtySession(const std::string& binary, const std::filesystem::path& dir, int rows, int cols) {
  start(rows, cols, [&] { RunInChild(binary, dir); });
}

PtySession::PtySession(const std::function<int()>& child, int rows, int cols) {
  start(rows, cols, [&] {
    ::setenv("TERM", "xterm", 1);
    int status = 1;
    try {
      status = child();
    } catch (...) {
      // The copy must never return into the test that forked it; failing is its status.
    }
    // _exit skips the flushing that a normal exit does, so buffered output would be lost without
    // this.
    std::fflush(nullptr);
    ::_exit(status);
  });
}

void PtySession::start(int rows, int cols, const std::function<void()>& inChild) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  pid_ = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  // Does not return in the child, so only the parent goes on to take the master side.
  if (pid_ == 0) inChild();
  master_ = FileDescriptor(master);
}

PtySession::~PtySession() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // kvl restores the terminal before it ends, and a full pty would hold it up.
  const auto giveUp = Clock::now() + std::chrono::seconds(5);
  while (!Ended(pid_, std::chrono::milliseconds(0)) && Clock::now() < giveUp) readSome(std::chrono::milliseconds(10));
  // If the loop above already reaped the child, this is true through ECHILD and no SIGKILL is
  // sent.
  if (!Ended(pid_, std::chrono::milliseconds(0))) {
    ::kill(pid_, SIGKILL);
    Ended(pid_, std::chrono::seconds(5));
  }
}

void PtySession::type(std::string_view bytes) {
  // The terminal may take only part of the bytes; the loop sends the rest.
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::system_error(errno, std::generic_category(), "write to the pseudo-terminal");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// True means that the terminal is still open, not that bytes came: a timeout or an interrupted
// call gives true as well. Callers compare output_ to see whether it grew.
bool PtySession::readSome(std::chrono::milliseconds timeout) {
  if (closed_) return false;
  pollfd watched{master_.get(), POLLIN, 0};
  const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  char bytes[4096];
  const ssize_t got = ::read(master_.get(), bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // EIO is the end: every holder of the terminal's other side has closed it.
  if (got <= 0) {
    closed_ = true;
    return false;
  }
  output_.append(bytes, static_cast<std::size_t>(got));
  lastByteAt_ = Clock::now();
  return true;
}

bool PtySession::waitFor(std::string_view text, std::size_t from, std::chrono::milliseconds timeout) {
  const auto giveUp = Clock::now() + timeout;
  for (;;) {
    // The text may straddle what was there and what comes next.
    if (output_.size() > from && output_.find(text, from) != std::string::npos) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
    // readSome() gets only the time that is left, so a steady trickle of output cannot stretch the
    // timeout.
    if (left.count() <= 0 || !readSome(left)) return output_.find(text, from) != std::string::npos;
  }
}

std::optional<PtySession::Clock::time_point> PtySession::waitForQuiet(std::chrono::milliseconds quiet,
                                                                      std::chrono::milliseconds timeout) {
  const auto giveUp = Clock::now() + timeout;
  while (Clock::now() < giveUp) {
    const std::size_t before = output_.size();
    if (!readSome(quiet)) return std::nullopt;
    // One whole `quiet` interval brought nothing. If no byte ever came, the result is the clock's
    // zero time point.
    if (output_.size() == before) return lastByteAt_;
  }
  return std::nullopt;
}

bool PtySession::waitForEnd(std::chrono::milliseconds timeout) {
  const auto giveUp = Clock::now() + timeout;
  while (Clock::now() < giveUp) {
    // Short reads let the deadline be checked about every 50 ms. After the terminal closes, the
    // process gets up to 5 more seconds to exit, even past `timeout`.
    if (!readSome(std::chrono::milliseconds(50))) return Ended(pid_, std::chrono::seconds(5));
  }
  return false;
}

// ESC [ 2 J and a newline come out as \e[2J\x0a. Bytes from 0x80 up are kept, so UTF-8 text stays
// readable.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kvl::test
