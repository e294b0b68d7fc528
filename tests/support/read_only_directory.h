// A directory made unwritable for the length of a test: without write permission, or for
// root, who ignores permissions, through a read-only bind mount over itself.
#pragma once

#include <filesystem>
#include <string>

namespace kvl::test {

class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const std::filesystem::path& dir);
  ~ReadOnlyDirectory();
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

  // Why the directory could not be made read-only; empty when it is.
  const std::string& problem() const { return problem_; }
  // The reason kvl gives for the directory: a read-only mount or missing permission.
  std::string refusal() const;

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string problem_;
};

}  // namespace kvl::test
