// Watches the modem-control lines of a serial device from a thread of its own and records
// every change of DTR with its steady-clock time, for the real-port test and benchmark.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace kvl::test {

class DtrSampler {
 public:
  using Clock = std::chrono::steady_clock;
  struct Edge {
    bool dtr;                // the state DTR changed to
    Clock::time_point at;    // halfway between the last sample before and the first after
    Clock::duration window;  // between those two samples: how exactly `at` is known
  };

  // Opens the device before the key line does, because every open raises DTR and RTS; the
  // key line's own open then lowers them again.
  explicit DtrSampler(const std::string& device) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
      problem_ = device + ": " + std::strerror(errno);
      return;
    }
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0)
      problem_ = device + ": no modem-control lines (" + std::strerror(errno) + ")";
  }
  ~DtrSampler() {
    stop();
    if (fd_ >= 0) ::close(fd_);
  }
  DtrSampler(const DtrSampler&) = delete;
  DtrSampler& operator=(const DtrSampler&) = delete;

  // Empty when the device can be watched, else which device and why not.
  const std::string& problem() const { return problem_; }

  void start() {
    edges_.clear();
    samples_ = 0;
    rtsSeen_ = false;
    running_ = true;
    // The first sample is taken here, so that an edge right after start() is not missed.
    const Clock::time_point before = Clock::now();
    const int first = lines();
    const Clock::time_point at = before + (Clock::now() - before) / 2;
    thread_ = std::thread([this, first, at] { sample(first, at); });
  }
  std::vector<Edge> stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return edges_;
  }

  bool dtr() const { return (lines() & TIOCM_DTR) != 0; }
  int samples() const { return samples_; }
  bool rtsSeen() const { return rtsSeen_; }

 private:
  int lines() const {
    int lines = 0;
    ::ioctl(fd_, TIOCMGET, &lines);
    return lines;
  }

  // One sample's time is the middle of its ioctl; an edge lies between two samples.
  void sample(int current, Clock::time_point previous) {
    while (running_) {
      const Clock::time_point before = Clock::now();
      const int now = lines();
      const Clock::time_point at = before + (Clock::now() - before) / 2;
      ++samples_;
      rtsSeen_ = rtsSeen_ || (now & TIOCM_RTS) != 0;
      if ((now ^ current) & TIOCM_DTR)
        edges_.push_back({(now & TIOCM_DTR) != 0, previous + (at - previous) / 2, at - previous});
      current = now;
      previous = at;
    }
  }

  int fd_ = -1;
  std::string problem_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::vector<Edge> edges_;
  int samples_ = 0;
  bool rtsSeen_ = false;
};

}  // namespace kvl::test
