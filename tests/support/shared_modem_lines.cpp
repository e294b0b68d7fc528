/*
 * Keeps the line state in an anonymous shared mapping, so what set() stores in a forked child is
 * what lines() and dtrRaises() read in the parent.
 */
#include "support/shared_modem_lines.h"

#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace kvl::test {

static_assert(std::atomic<int>::is_always_lock_free, "the lines are shared between processes");

SharedModemLines::SharedModemLines() {
  void* memory = ::mmap(nullptr, sizeof(State), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) std::abort();
  state_ = new (memory) State;
}

SharedModemLines::~SharedModemLines() {
  // Built by placement new, the state is destroyed by hand before its memory is unmapped.
  state_->~State();
  ::munmap(state_, sizeof(State));
}

bool SharedModemLines::set(int, int lines) {
  // exchange() yields the old lines in the same step, so setting DTR twice running counts as one
  // rise.
  const int before = state_->lines.exchange(lines);
  if ((lines & TIOCM_DTR) != 0 && (before & TIOCM_DTR) == 0) ++state_->dtrRaises;
  return true;
}

int SharedModemLines::lines() const { return state_->lines.load(); }
int SharedModemLines::dtrRaises() const { return state_->dtrRaises.load(); }

}  // namespace kvl::test
