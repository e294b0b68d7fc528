// A voice message recorded through ALSA on a thread of its own while the program reads keys:
// 16-bit mono samples gathered from the capture device until the recording is finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/worker.h"

namespace kvl {

class AlsaVoiceCapture {
 public:
  static constexpr unsigned Rate = 16000;  // ample for a voice on a phone channel
  static constexpr unsigned MostSeconds = 120;

  // Starts recording from the capture device `device` at once.
  explicit AlsaVoiceCapture(std::string device);
  // A recording never finished is dropped.
  ~AlsaVoiceCapture();
  AlsaVoiceCapture(const AlsaVoiceCapture&) = delete;
  AlsaVoiceCapture& operator=(const AlsaVoiceCapture&) = delete;

  struct Recording {
    Status status = Status::Ok();  // why the device could not record, when it could not
    std::vector<std::int16_t> samples;
  };
  // Ends the recording, waits for the thread and gives what it recorded (at most MostSeconds).
  Recording finish();

 private:
  void run(const std::stop_token& stop);

  std::string device_;
  Recording recording_;  // the thread's until it has ended
  Worker worker_;
};

}  // namespace kvl
