// The moment the power goes, counted in the write and sync calls that reach the disk layers of
// a test: the call with that count fails, and so does every one after it.
#pragma once

#include <cstdint>
#include <limits>

namespace kvl::test {

class PowerCut {
 public:
  static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

  explicit PowerCut(std::int64_t atCall = Never) : atCall_(atCall) {}

  // Counts one write or sync call; false once the power is gone.
  bool admit() {
    if (gone_) return false;
    gone_ = ++calls_ >= atCall_;
    return !gone_;
  }
  void cutNow() { gone_ = true; }
  bool happened() const { return gone_; }
  // The calls counted so far, the failing one included.
  std::int64_t calls() const { return calls_; }

 private:
  std::int64_t atCall_;
  std::int64_t calls_ = 0;
  bool gone_ = false;
};

}  // namespace kvl::test
