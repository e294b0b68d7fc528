// The outcome of an operation that touches the outside world: ok, or a message for the
// operator with the kind of failure it is, which is what code decides on (a message is for
// reading only and may change).
#pragma once

#include <string>
#include <utility>

namespace kvl {

class Status {
 public:
  enum class Code {
    Ok,
    NotFound,     // no such file, directory, device or record
    Busy,         // another program holds it (the log, a port)
    Damaged,      // there, but its contents cannot be read as what they should be
    Full,         // the disk or the log has no room left
    Refused,      // a server or a file that says no: permissions, a password, someone else's file
    Unreachable,  // a server or a device that does not answer at all
    TimedOut,     // an answer that did not come within its deadline
    Invalid,      // bad input or a bad setting
    Io,           // any other fault of the disk or the system
  };

  static Status Ok() { return Status(); }
  // A failure is never ok, whatever code it is given.
  static Status Failure(Code code, std::string message) {
    return Status(code == Code::Ok ? Code::Io : code, std::move(message));
  }

  bool ok() const { return code_ == Code::Ok; }
  explicit operator bool() const { return ok(); }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::Ok;
  std::string message_;
};

// The kind of failure an errno value names.
Status::Code CodeOfErrno(int error);

}  // namespace kvl
