// tmux is run as a child process with its arguments as they are (no shell in between);
// its standard output comes back through a pipe.
#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

// POSIX leaves this declaration to the program. Passing it on gives tmux the test's own
// environment.
extern char** environ;

namespace kvl::test {
namespace {

// Each poll starts at least one tmux process, so this is the pause between them and not the whole
// period.
constexpr auto PollInterval = std::chrono::milliseconds(20);

struct CommandResult {
  int status = -1;  // the exit status, -1 when it could not be run or did not exit
  std::string output;
};

// Runs argv[0] found on PATH, with the error output discarded.
CommandResult Run(const std::vector<std::string>& argv) {
  std::array<int, 2> pipeEnds{};
  if (::pipe(pipeEnds.data()) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order: the write end must become standard output before
  // both pipe descriptors are closed. A spare write end left open in a long-lived child would keep
  // the read loop below from ever seeing the end.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  // The pointers lead into argv's strings, which outlive the call; the cast only meets
  // posix_spawnp's signature.
  for (const std::string& each : argv) args.push_back(const_cast<char*>(each.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);

  CommandResult result;
  std::array<char, 4096> buffer{};
  // The parent's own write end is closed by now, or read would never return 0. The output is
  // drained before waitpid, because a child that filled the pipe would otherwise block while the
  // parent waited for it.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
    result.output.append(buffer.data(), static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  // No child was started, so there is none to wait for and the status stays -1.
  if (spawned != 0) return result;
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// The socket name picks the server, so calls with the same name reach the same private tmux and
// not the user's own.
CommandResult RunTmux(const std::string& socket, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"tmux", "-u", "-L", socket};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

// The process id and two random numbers keep test runs side by side from sharing a server.
std::string UniqueSocketName() {
  std::random_device random;
  std::ostringstream name;
  name << "kvl-e2e-" << ::getpid() << '-' << std::hex << random() << random();
  return name.str();
}

}  // namespace

bool TmuxSession::Available() { return Run({"tmux", "-V"}).status == 0; }

TmuxSession::TmuxSession(const std::string& command, const std::filesystem::path& directory, int cols, int rows)
    : socket_(UniqueSocketName()), target_("kvl") {
  // No configuration file, so the user's settings cannot change what the tests see; a machine
  // on UTC, so the stations' GMT offsets stamp UTC wherever the tests run.
  const CommandResult started =
      RunTmux(socket_, {"-f", "/dev/null", "new-session", "-d", "-e", "TZ=UTC", "-s", target_, "-x",
                        std::to_string(cols), "-y", std::to_string(rows), "-c", directory.string(), command});
  // The destructor does not run after a throw from here.
  if (started.status != 0) throw std::runtime_error("tmux could not start a session for: " + command);
  // tmux itself turns the socket name into a path, so it is asked for it while the session is
  // there to answer.
  socketPath_ = format("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  // This ends the session even when its program is still running.
  tmux({"kill-server"});
  // tmux leaves its socket file behind when the server ends.
  std::error_code ignored;
  // The overload with an error code does not throw, as a destructor must not.
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
}

int TmuxSession::tmux(const std::vector<std::string>& arguments) const { return RunTmux(socket_, arguments).status; }

std::string TmuxSession::tmuxOutput(const std::vector<std::string>& arguments) const {
  return RunTmux(socket_, arguments).output;
}

// With -l the text "Enter" is typed as five letters; sendKeys leaves -l out, so there it is the
// key.
void TmuxSession::sendText(const std::string& text) { tmux({"send-keys", "-t", target_, "-l", text}); }

void TmuxSession::sendKeys(const std::vector<std::string>& keyNames) {
  std::vector<std::string> arguments = {"send-keys", "-t", target_};
  arguments.insert(arguments.end(), keyNames.begin(), keyNames.end());
  tmux(arguments);
}

void TmuxSession::sendBytes(const std::string& bytes) {
  std::vector<std::string> arguments = {"send-keys", "-t", target_, "-H"};
  for (const char byte : bytes) {
    char hex[3];
    // Two digits and the closing zero fill the buffer. Without the cast a byte such as 0xC3 could
    // be negative as a char and print as "ffffffc3", cut to "ff".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    arguments.emplace_back(hex);
  }
  tmux(arguments);
}

void TmuxSession::copyOutputTo(const std::filesystem::path& file) {
  // tmux hands this command to a shell, so the path is quoted.
  tmux({"pipe-pane", "-O", "-t", target_, "cat >> " + ShellQuoted(file.string())});
}

std::string TmuxSession::capture(bool withColours) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", target_};
  if (withColours) arguments.push_back("-e");
  return tmuxOutput(arguments);
}

// Takes a fresh capture on each call, so two calls may see different screens. A row beyond the
// last gives an empty string.
std::string TmuxSession::row(int n, bool withColours) const {
  std::istringstream lines(capture(withColours));
  std::string line;
  for (int i = 1; std::getline(lines, line); ++i) {
    if (i == n) return line;
  }
  return {};
}

std::string TmuxSession::format(const std::string& tmuxFormat) const {
  std::string value = tmuxOutput({"display-message", "-p", "-t", target_, tmuxFormat});
  // display-message ends its answer with a newline, which is no part of the value.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::waitUntil(const std::function<bool(const std::string& screen)>& test,
                            std::chrono::milliseconds timeout) const {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The test comes before the look at the clock, so it runs at least once, even with a timeout
    // of zero.
    if (test(capture())) return true;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(PollInterval);
  }
}

bool TmuxSession::waitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  return waitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

// has-session also fails when the whole server is gone, which counts as ended too.
bool TmuxSession::running() const { return tmux({"has-session", "-t", target_}) == 0; }

bool TmuxSession::waitForEnd(std::chrono::milliseconds timeout) const {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", target_, "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // A quote inside single quotes has to close them, stand escaped and open them again: it's
  // becomes 'it'\''s'. Empty text gives '', still one word.
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace kvl::test
