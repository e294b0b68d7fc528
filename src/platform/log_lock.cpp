// flock rather than a POSIX record lock: a record lock is dropped whenever any descriptor of
// the file closes, and it would not stop a second KVL inside the same process in the tests.
#include "platform/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kvl {
namespace {

// A lock file someone else made read-only, or one on a read-only disk, still locks: flock
// needs no write access.
int OpenLockFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

Status LogLock::acquire(const std::filesystem::path& file) {
  if (held() && file == file_) return Status::Ok();
  descriptor_.reset();
  file_ = file;
  FileDescriptor opened(OpenLockFile(file));
  if (!opened.valid()) {
    const int error = errno;
    state_ = State::Failed;
    return Status::Failure(CodeOfErrno(error), file.string() + ": " + std::strerror(error));
  }
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    state_ = error == EWOULDBLOCK ? State::HeldElsewhere : State::Failed;
    return Status::Failure(CodeOfErrno(error),
                           file.string() + ": " + (error == EWOULDBLOCK ? "is locked" : std::strerror(error)));
  }
  descriptor_ = std::move(opened);
  state_ = State::Held;
  return Status::Ok();
}

}  // namespace kvl
