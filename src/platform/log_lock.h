// Ownership of the log: an advisory lock on a file of its own beside it, so that one KVL at a
// time writes the log while any other program may still read it.
#pragma once

#include <filesystem>

#include "platform/file_descriptor.h"
#include "platform/status.h"

namespace kvl {

class LogLock {
 public:
  enum class State { NotTried, Held, HeldElsewhere, Failed };

  // Takes the lock on `file`, creating it when missing, without waiting for it. Keeps a lock
  // already held on the same file: a second descriptor of it would be refused by the first.
  Status acquire(const std::filesystem::path& file);
  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  bool heldElsewhere() const { return state_ == State::HeldElsewhere; }

 private:
  std::filesystem::path file_;
  FileDescriptor descriptor_;
  State state_ = State::NotTried;
};

}  // namespace kvl
