// A radio through hamlib, or through rigctld's protocol for hamlib's network model: one thread
// of its own owns the connection, polls frequency and mode, carries out the commands the program
// hands it between two readings, and tells the event loop when what it read changed or a
// command failed; the program only ever reads the last state and never waits for the radio.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace kvl {

// hamlib's model numbers that need no serial line: its dummy radio, and rigctld on the network.
constexpr int HamlibDummyModel = 1;
constexpr int NetworkRigctlModel = 2;

// How to reach the radio: hamlib's model number and its device (a serial device, host:port for
// rigctld with model 2, nothing for the dummy); `speed` is the serial line's baud rate, 0 for
// hamlib's own.
struct RigPort {
  int model = 0;
  std::string device;
  int speed = 0;
  bool operator==(const RigPort&) const = default;
};

// What the radio said last, or why it says nothing.
struct RigReading {
  bool connected = false;
  std::optional<std::int64_t> frequencyHz;  // nothing when the radio's is no frequency
  std::string mode;                         // hamlib's name of the mode: "CW", "CWR", "USB", "PKTUSB", ...
  std::string problem;                      // why the radio cannot be read; empty while it can
  bool operator==(const RigReading&) const = default;
};

// A frequency the radio gave, in whole hertz; nothing when it is no number or outside 0 to 1 THz.
std::optional<std::int64_t> RadioFrequencyHz(double hz);

// hamlib's plain text of one of its error codes, without the traces rigerror() appends.
std::string HamlibProblem(int code);

// What the program asks of the radio.
struct RigCommand {
  enum class Kind { Tune, SendMorse, StopMorse, KeyerSpeed, Ptt };
  Kind kind = Kind::Tune;
  std::int64_t value = 0;  // the hertz to tune to, the keyer's words a minute, PTT on (1) or off (0)
  std::string text;        // the Morse to send
  bool operator==(const RigCommand&) const = default;
};

// The operator's words for what a command does: "tune", "send Morse", ...
std::string RigCommandName(RigCommand::Kind kind);

// What one exchange of a command gave: hamlib's code (RIG_OK or a negative error), or the
// reason the exchange itself broke.
struct RigCommandResult {
  int code = 0;
  std::string problem;  // empty when the radio answered
};

// A command the radio did not carry out, handed back to the program.
struct RigCommandFailure {
  RigCommand::Kind kind = RigCommand::Kind::Tune;
  std::string problem;       // hamlib's text of the error, or why the radio could not be asked
  bool unavailable = false;  // the radio cannot do this at all (RIG_ENAVAIL, RIG_ENIMPL)
  bool operator==(const RigCommandFailure&) const = default;
};

// Nothing when the result is RIG_OK.
std::optional<RigCommandFailure> FailureOf(RigCommand::Kind kind, const RigCommandResult& result);

// What the poller thread and the program share; the thread may outlive the program's side.
struct RigPollerState;

class HamlibRig {
 public:
  // Starts the thread at once; `changed` runs on the loop whenever the reading changed or a
  // command failed.
  HamlibRig(const RigPort& port, EventLoop& loop, std::function<void()> changed);
  // Never waits: a thread stuck in a connect to a silent address ends on its own, later.
  ~HamlibRig();
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  RigReading reading() const;

  // Queues the command for the radio's thread and returns at once; commands go to the radio in
  // the order given. One given while the radio cannot be reached fails with the reason.
  void command(RigCommand command);
  // The commands that failed since the last call, oldest first.
  std::vector<RigCommandFailure> takeFailures();

 private:
  std::shared_ptr<RigPollerState> shared_;
  EventLoop::Watch wakeUps_;
};

}  // namespace kvl
