// The DTR output of a serial port, driven through the tty driver, held under a lock file of
// its own so that no second program keys the same transmitter.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/status.h"

namespace kvl {

// The modem-control lines of an open device (TIOCMSET): the one call through which the key
// goes up and down, so that a test can watch it without a real port.
class ModemLines {
 public:
  virtual ~ModemLines() = default;
  // Sets the lines to `lines` (TIOCM_DTR and the rest); false when the driver refused.
  virtual bool set(int fd, int lines) = 0;
};

// The tty driver's lines; one for the whole program, as it holds nothing.
ModemLines& SystemModemLines();

class SerialKeyLine {
 public:
  // CW port n is the device `devicePrefix` followed by n - 1 (port 1 = /dev/ttyS0); its lock
  // is kvl-ttyS0.lock in `lockDirectory`, by default the first of /run/lock, /var/lock and
  // /tmp that can be written.
  explicit SerialKeyLine(std::string devicePrefix = "/dev/ttyS", std::filesystem::path lockDirectory = {},
                         ModemLines& lines = SystemModemLines());
  // Lifts the key before the device is closed: closing does not lower DTR on every UART.
  ~SerialKeyLine();
  SerialKeyLine(const SerialKeyLine&) = delete;
  SerialKeyLine& operator=(const SerialKeyLine&) = delete;

  // Makes port 1..4 the key line, key up. Opening the same port again does nothing; a
  // failure says which device and why, and that it is in use when another program holds it.
  Status open(int port);
  void keyDown();
  void keyUp();
  // RTS held up (the transmitter's PTT) or down, whatever the key does; the port's close
  // lowers it.
  void setRts(bool raised);

  int openPort() const { return port_; }  // 0 while no port is open

 private:
  std::string devicePath(int port) const;
  void close();
  void setLines();

  std::string devicePrefix_;
  std::filesystem::path lockDirectory_;
  ModemLines& lines_;
  FileDescriptor lock_;
  FileDescriptor device_;
  int port_ = 0;
  int dtr_ = 0;  // TIOCM_DTR while the key is down
  int rts_ = 0;  // TIOCM_RTS while the PTT is held
};

}  // namespace kvl
