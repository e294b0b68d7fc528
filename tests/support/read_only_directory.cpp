/*
 * Takes write access away in the constructor, by permission bits or as root by mounts, and gives
 * it back in the destructor. A failed mount does not throw but is kept as text for the test to ask
 * for.
 */
#include "support/read_only_directory.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvl::test {

namespace fs = std::filesystem;

ReadOnlyDirectory::ReadOnlyDirectory(const fs::path& dir) : dir_(dir) {
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return;
  }
  if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    problem_ = std::string("cannot bind-mount the data directory: ") + std::strerror(errno);
    return;
  }
  // Set before the remount, so the destructor also undoes a bind mount that stayed writable.
  mounted_ = true;
  // A separate step, because Linux ignores the read-only flag while making a bind mount.
  if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    problem_ = std::string("cannot remount the data directory read-only: ") + std::strerror(errno);
  }
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  std::error_code ignored;
  // The overload with an error code does not throw, as a destructor requires.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add, ignored);
}

std::string ReadOnlyDirectory::refusal() const {
  return mounted_ ? "read-only file system" : "no permission to write there";
}

}  // namespace kvl::test
