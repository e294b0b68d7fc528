/*
 * Tells whether a read of a FIFO returns without a writer, by waiting on a future that the reading
 * thread fulfils.
 */
#include "support/fifo_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace kvl::test {

bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& read) {
  if (::mkfifo(fifo.c_str(), 0644) != 0) return false;
  std::promise<void> done;
  std::future<void> returned = done.get_future();
  std::thread reader([&] {
    read();
    done.set_value();
  });
  const bool onItsOwn = returned.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!onItsOwn) {
    // O_NONBLOCK makes this open fail at once, not hang, when no reader holds the FIFO open.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  reader.join();
  return onItsOwn;
}

}  // namespace kvl::test
