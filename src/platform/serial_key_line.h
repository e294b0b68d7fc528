// The transmitter key line on the DTR output of a serial port, driven through the tty driver.
#pragma once

#include <string>

#include "platform/file_descriptor.h"
#include "platform/key_line.h"

namespace kvl {

class SerialKeyLine : public KeyLine {
 public:
  // CW port n is the device `devicePrefix` followed by n - 1 (port 1 = /dev/ttyS0).
  explicit SerialKeyLine(std::string devicePrefix = "/dev/ttyS");
  // Lifts the key before the device is closed: closing does not lower DTR on every UART.
  ~SerialKeyLine() override;
  SerialKeyLine(const SerialKeyLine&) = delete;
  SerialKeyLine& operator=(const SerialKeyLine&) = delete;

  Status open(int port) override;
  void keyDown() override;
  void keyUp() override;

  int openPort() const { return port_; }  // 0 while no port is open

 private:
  std::string devicePath(int port) const;
  void close();

  std::string devicePrefix_;
  FileDescriptor device_;
  int port_ = 0;
};

}  // namespace kvl
