// Key down is DTR alone, key up is every modem-control line clear, as the radio's keying
// interface expects; nothing else is ever written to the port.
#include "platform/serial_key_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kvl {
namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 4;

bool SetModemLines(int fd, int lines) { return ::ioctl(fd, TIOCMSET, &lines) == 0; }

// Short enough to stand whole on the message line.
Status CannotKey(const std::string& device, int error) {
  return Status::Failure("Cannot key " + device + ": " + std::strerror(error));
}

}  // namespace

SerialKeyLine::SerialKeyLine(std::string devicePrefix) : devicePrefix_(std::move(devicePrefix)) {}

SerialKeyLine::~SerialKeyLine() { close(); }

std::string SerialKeyLine::devicePath(int port) const { return devicePrefix_ + std::to_string(port - 1); }

Status SerialKeyLine::open(int port) {
  if (port == port_ && device_.valid()) return Status::Ok();
  close();
  if (port < FirstPort || port > LastPort) return Status::Failure("There is no CW port " + std::to_string(port));
  const std::string device = devicePath(port);
  FileDescriptor fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return CannotKey(device, errno);
  // Opening the device has just raised DTR and RTS, which would key the transmitter.
  if (!SetModemLines(fd.get(), 0)) return CannotKey(device, errno);
  device_ = std::move(fd);
  port_ = port;
  return Status::Ok();
}

void SerialKeyLine::keyDown() {
  if (device_.valid()) SetModemLines(device_.get(), TIOCM_DTR);
}

void SerialKeyLine::keyUp() {
  if (device_.valid()) SetModemLines(device_.get(), 0);
}

void SerialKeyLine::close() {
  keyUp();
  device_.reset();
  port_ = 0;
}

}  // namespace kvl
