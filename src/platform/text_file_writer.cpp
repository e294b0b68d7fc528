// POSIX side of the text files: open with O_TRUNC, write(2) in large pieces, fsync on close.
#include "platform/text_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvl {
namespace {

constexpr std::size_t FlushSize = 64 * 1024;

}  // namespace

Status TextFileWriter::create(const std::filesystem::path& file) {
  fd_.reset();
  pending_.clear();
  failure_ = Status::Ok();
  path_ = file;
  int fd = -1;
  // Without O_NONBLOCK a FIFO put where the file goes would hang the program in open(2).
  do {
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    fail("cannot create");
    return failure_;
  }
  fd_ = FileDescriptor(fd);
  return Status::Ok();
}

void TextFileWriter::writeLine(std::string_view line) {
  if (!fd_.valid() || !failure_.ok()) return;
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= FlushSize) flush();
}

Status TextFileWriter::close() {
  if (!fd_.valid()) return failure_.ok() ? Status::Failure(Status::Code::Io, path_.string() + ": not open") : failure_;
  flush();
  // EINVAL: a device that has nothing to sync; what was written has reached it.
  while (failure_.ok() && ::fsync(fd_.get()) != 0) {
    if (errno == EINVAL) break;
    if (errno != EINTR) fail("cannot write to disk");
  }
  // Once synced, the data is on the disk whatever close(2) says about the descriptor.
  fd_.reset();
  return failure_;
}

void TextFileWriter::flush() {
  std::size_t done = 0;
  while (failure_.ok() && done < pending_.size()) {
    const ssize_t put = ::write(fd_.get(), pending_.data() + done, pending_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      fail("cannot write");
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.clear();
}

void TextFileWriter::fail(const char* action) {
  const int error = errno;
  if (failure_.ok())
    failure_ = Status::Failure(CodeOfErrno(error), path_.string() + ": " + action + " (" + std::strerror(error) + ")");
}

}  // namespace kvl
