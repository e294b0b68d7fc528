// The side tone through the sound system, or silent waits of the same length without one;
// played from the speaker thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/speaker.h"
#include "platform/timer.h"

struct _snd_pcm;  // the sound library's PCM handle, kept out of this header

namespace kvl {

class AlsaSpeaker : public ToneStream {
 public:
  explicit AlsaSpeaker(Timer& timer, std::string pcmName = "default");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void tone(double hz, Duration length) override;
  void silence(Duration length) override;

  // True while sounds go to the device: after the first sound opened it, until it failed.
  bool hasDevice() const { return pcm_ != nullptr; }

 private:
  struct PcmCloser {
    void operator()(_snd_pcm* pcm) const;
  };
  using Pcm = std::unique_ptr<_snd_pcm, PcmCloser>;

  bool deviceReady();
  void openDevice();
  void play(const std::vector<std::int16_t>& samples, Duration length);
  bool writeFrames(const std::vector<std::int16_t>& samples);
  std::size_t framesFor(Duration length);

  Timer& timer_;
  std::string pcmName_;
  Pcm pcm_;
  bool openTried_ = false;
  unsigned rate_ = 0;
  Duration lead_{0};              // how far ahead of the loudspeaker writing may run
  double frameRemainder_ = 0;     // fractions of a frame carried on, so lengths do not drift
  Timer::TimePoint streamEnd_{};  // when everything played so far has been heard
};

}  // namespace kvl
