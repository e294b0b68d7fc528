// A small disk of a test's own: a tmpfs mounted on a directory, and a ballast file that
// fills it. Mounting needs root; problem() says why there is no disk otherwise.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kvl::test {

class SmallDisk {
 public:
  // `size` as mount(8) takes it: "2m".
  SmallDisk(const std::filesystem::path& where, const std::string& size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty once mounted.
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path where_;
  std::string problem_;
};

// Fills the disk `ballast` is on with that file, then gives back `room` bytes of it; false
// when the disk did not fill or the room could not be given back.
bool FillLeaving(const std::filesystem::path& ballast, off_t room);

}  // namespace kvl::test
