// One detached tmux session on a private server for end-to-end tests: type into it, read
// its screen back, wait for what should appear, resize it; the server goes with the object.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvl::test {

class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds DefaultTimeout{10000};

  // Whether tmux can be run here at all.
  static bool Available();

  // Starts `command` (run by the shell) in `directory` in a detached pane of cols x rows.
  TmuxSession(const std::string& command, const std::filesystem::path& directory, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types `text` as it stands: no word in it is taken for a key name.
  void sendText(const std::string& text);
  // Presses keys by their tmux names: "Escape", "Enter", "F1", "Home", "PPage", "BSpace".
  void sendKeys(const std::vector<std::string>& keyNames);
  // Writes `bytes` to the pane's input exactly as they are, as a terminal that tmux does not
  // know would send them.
  void sendBytes(const std::string& bytes);

  // From now on every byte the pane's program writes is appended to `file` as it was written,
  // escape sequences and bells included.
  void copyOutputTo(const std::filesystem::path& file);

  // The pane's rows, one per line; with `withColours`, SGR escape sequences included.
  std::string capture(bool withColours = false) const;
  // Row n (from 1) of the pane, trailing blanks kept as tmux gives them.
  std::string row(int n, bool withColours = false) const;

  // A tmux format expanded for the pane, e.g. "#{cursor_x} #{cursor_y}" (both from 0).
  std::string format(const std::string& tmuxFormat) const;

  // Polls the pane until `text` appears anywhere on it; false after the timeout.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = DefaultTimeout) const;
  // Polls the pane until `test` holds for its capture; false after the timeout.
  bool waitUntil(const std::function<bool(const std::string& screen)>& test,
                 std::chrono::milliseconds timeout = DefaultTimeout) const;
  // Polls until the session has ended (its command exited); false after the timeout.
  bool waitForEnd(std::chrono::milliseconds timeout = DefaultTimeout) const;
  bool running() const;

  void resize(int cols, int rows);

 private:
  int tmux(const std::vector<std::string>& arguments) const;  // the exit status
  std::string tmuxOutput(const std::vector<std::string>& arguments) const;

  std::string socket_;
  std::string target_;
  std::filesystem::path socketPath_;
};

// `text` quoted for the shell, so it reaches a command as one word whatever it holds.
std::string ShellQuoted(const std::string& text);

}  // namespace kvl::test
