// The errno values a disk, a file or a socket gives, sorted by what the program does next.
#include "platform/status.h"

#include <cerrno>

namespace kvl {

Status::Code CodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
      return Status::Code::NotFound;
    case EBUSY:
    case EWOULDBLOCK:
    case ETXTBSY:
      return Status::Code::Busy;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Status::Code::Full;
    case EACCES:
    case EPERM:
    case EROFS:
    case ECONNREFUSED:
      return Status::Code::Refused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
      return Status::Code::Unreachable;
    case ETIMEDOUT:
      return Status::Code::TimedOut;
    case EINVAL:
    case ENAMETOOLONG:
    case EISDIR:
      return Status::Code::Invalid;
    default:
      return Status::Code::Io;
  }
}

}  // namespace kvl
