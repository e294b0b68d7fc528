// The built kvl on a pseudo-terminal of its own, with every byte it writes kept: what reaches
// the terminal and when, which a pane's capture cannot tell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"

namespace kvl::test {

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds DefaultTimeout{10000};

  // Starts `binary` in `dir` with TERM=xterm and a UTF-8 locale on a terminal of
  // `rows` x `cols`. Throws when no pseudo-terminal can be had.
  PtySession(const std::string& binary, const std::filesystem::path& dir, int rows = 25, int cols = 80);
  // Runs `child` in a forked copy of this process on the terminal of `rows` x `cols`, with
  // TERM=xterm; what it returns is the copy's exit status.
  PtySession(const std::function<int()>& child, int rows, int cols);
  // Ends kvl (SIGTERM, then SIGKILL) and reaps it.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types the bytes as a keyboard would.
  void type(std::string_view bytes);
  // Reads on until `text` is in the output from byte `from` on; false when `timeout`
  // passes or kvl closes the terminal first.
  bool waitFor(std::string_view text, std::size_t from = 0, std::chrono::milliseconds timeout = DefaultTimeout);
  // Reads on until nothing has come for `quiet`; the time the last byte came, or nothing
  // when the output never went quiet within `timeout`.
  std::optional<Clock::time_point> waitForQuiet(std::chrono::milliseconds quiet,
                                                std::chrono::milliseconds timeout = DefaultTimeout);
  // Reads on until kvl has ended and closed the terminal; false when `timeout` passes.
  bool waitForEnd(std::chrono::milliseconds timeout = DefaultTimeout);

  // Every byte kvl has written so far.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  // Forks on a new terminal; `inChild` runs in the child and never returns.
  void start(int rows, int cols, const std::function<void()>& inChild);
  // Reads what has come within `timeout`; false once the terminal is closed.
  bool readSome(std::chrono::milliseconds timeout);

  FileDescriptor master_;
  pid_t pid_ = -1;
  std::string output_;
  Clock::time_point lastByteAt_{};
  bool closed_ = false;
};

// The output with the terminal's escape sequences made readable, for a failure message.
std::string Printable(std::string_view bytes);

}  // namespace kvl::test
