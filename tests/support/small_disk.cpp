// A tmpfs counts the pages its files hold, so the room left after the ballast is exact.
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kvl::test {

// Does not throw when the mount is refused: the reason goes into problem_, which also tells the
// destructor whether there is a mount to undo.
SmallDisk::SmallDisk(const std::filesystem::path& where, const std::string& size) : where_(where) {
  std::filesystem::create_directories(where);
  if (::geteuid() != 0) {
    problem_ = "mounting a small tmpfs needs root";
    return;
  }
  const std::string options = "size=" + size + ",mode=0755";
  if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    problem_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // A lazy unmount succeeds even while a file on the disk is still open.
  if (problem_.empty()) ::umount2(where_.c_str(), MNT_DETACH);
}

// `room` may not exceed what the ballast took: on 2097152 bytes of ballast a room of 4096 cuts it
// to 2093056.
bool FillLeaving(const std::filesystem::path& ballast, off_t room) {
  const int fd = ::open(ballast.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(64 * 1024, 'x');
  off_t size = 0;
  for (ssize_t written; (written = ::write(fd, block.data(), block.size())) > 0;) size += written;
  // Read before ftruncate() and close(), either of which could overwrite errno.
  const bool full = errno == ENOSPC;
  const bool left = room <= size && ::ftruncate(fd, size - room) == 0;
  ::close(fd);
  return full && left;
}

}  // namespace kvl::test
