// The key line and the PTT as the program holds them: requests to its guardian process, which
// owns the serial port and the PTT's connection to rigctld, and lifts the key and drops the
// PTT when the program goes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/guardian_channel.h"
#include "platform/key_line.h"
#include "platform/ptt.h"
#include "platform/serial_key_line.h"

namespace kvl {

class GuardedKeyLine : public KeyLine, public Ptt {
 public:
  // Forks the guardian, which takes the port with SerialKeyLine(devicePrefix, lockDirectory,
  // lines). Build it while the program has no other thread: before the sound system and the
  // terminal.
  explicit GuardedKeyLine(std::string devicePrefix = "/dev/ttyS", std::filesystem::path lockDirectory = {},
                          ModemLines& lines = SystemModemLines());
  // Closing the guardian's channel lifts the key and ends it; its exit is waited for.
  ~GuardedKeyLine() override;
  GuardedKeyLine(const GuardedKeyLine&) = delete;
  GuardedKeyLine& operator=(const GuardedKeyLine&) = delete;

  Status open(int port) override;
  void start(const KeyingSchedule& schedule) override;
  bool awaitEnd(std::chrono::milliseconds slice) override;
  EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) override;
  void stopAfterElement() override;
  void keyUp() override;

  // For RTS the CW port is opened first; a CW text going out is cut off, as a message on
  // the air is spoken. The guardian answers once rigctld has (or after its deadlines).
  Status on(const PttRoute& route) override;
  EventLoop::Watch whenKeyed(EventLoop& loop, Answer answered) override;
  void off() override;

  pid_t guardianPid() const { return guardian_; }

 private:
  bool send(const void* data, std::size_t size);
  void takeEnd();
  std::optional<Reply> readReply();
  std::optional<Reply> awaitReply(ReplyKind kind);
  void takePttAnswer(const Reply* reply);
  void settlePttAnswers();

  FileDescriptor channel_;
  pid_t guardian_ = -1;
  std::string startFailure_;  // why there is no guardian, when there is none
  bool playing_ = false;
  int openPort_ = 0;       // the port the guardian holds, 0 for none
  int pttAnswersDue_ = 0;  // PttOn requests the guardian has still to answer
  Answer pttAnswered_;     // who waits for the answer to the last of them
  EventLoop::Watch pttAnswerWatch_;
};

}  // namespace kvl
