// Runs a piece of a test in a forked child, for limits (file size) that must not touch the
// test process itself; the child's text comes back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kvl::test {

struct ChildResult {
  bool exitedNormally = false;
  std::string text;
};

template <typename Body>
ChildResult RunInChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string text = body();
    ssize_t ignored = write(fds[1], text.data(), text.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  ChildResult result;
  char buffer[512];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.text.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace kvl::test
