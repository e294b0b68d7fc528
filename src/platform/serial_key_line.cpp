// Key down is DTR, key up is DTR clear, as the radio's keying interface expects; RTS is
// the PTT's alone, and clear unless it is held. Nothing else is ever written to the port. The lock is an flock of a
// file beside the other programs' device locks, since TIOCEXCL does not stop root.
#include "platform/serial_key_line.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kvl {
namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 4;

class DriverModemLines : public ModemLines {
 public:
  bool set(int fd, int lines) override { return ::ioctl(fd, TIOCMSET, &lines) == 0; }
};

// Short enough to stand whole on the message line.
Status CannotKey(const std::string& device, Status::Code code, const std::string& reason) {
  return Status::Failure(code, "Cannot key " + device + ": " + reason);
}
Status CannotKey(const std::string& device, int error) {
  return CannotKey(device, CodeOfErrno(error), std::strerror(error));
}

std::filesystem::path WritableLockDirectory() {
  for (const char* directory : {"/run/lock", "/var/lock", "/tmp"}) {
    if (::access(directory, W_OK) == 0) return directory;
  }
  return "/tmp";
}

std::filesystem::path LockFile(const std::filesystem::path& directory, const std::string& device) {
  return directory / ("kvl-" + std::filesystem::path(device).filename().string() + ".lock");
}

}  // namespace

ModemLines& SystemModemLines() {
  static DriverModemLines driver;
  return driver;
}

SerialKeyLine::SerialKeyLine(std::string devicePrefix, std::filesystem::path lockDirectory, ModemLines& lines)
    : devicePrefix_(std::move(devicePrefix)),
      lockDirectory_(lockDirectory.empty() ? WritableLockDirectory() : std::move(lockDirectory)),
      lines_(lines) {}

SerialKeyLine::~SerialKeyLine() { close(); }

std::string SerialKeyLine::devicePath(int port) const { return devicePrefix_ + std::to_string(port - 1); }

Status SerialKeyLine::open(int port) {
  if (port == port_ && device_.valid()) return Status::Ok();
  close();
  if (port < FirstPort || port > LastPort)
    return Status::Failure(Status::Code::Invalid, "There is no CW port " + std::to_string(port));
  const std::string device = devicePath(port);
  // The lock comes first: a port another program keys is not even opened, as every open
  // raises DTR under that program's feet.
  FileDescriptor lock(::open(LockFile(lockDirectory_, device).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!lock.valid()) return CannotKey(device, errno);
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? CannotKey(device, Status::Code::Busy, "in use by another program")
                                : CannotKey(device, errno);
  }
  FileDescriptor fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return CannotKey(device, errno);
  // Opening the device has just raised DTR and RTS, which would key the transmitter.
  if (!lines_.set(fd.get(), 0)) return CannotKey(device, errno);
  lock_ = std::move(lock);
  device_ = std::move(fd);
  port_ = port;
  return Status::Ok();
}

void SerialKeyLine::keyDown() {
  dtr_ = TIOCM_DTR;
  setLines();
}

void SerialKeyLine::keyUp() {
  dtr_ = 0;
  setLines();
}

void SerialKeyLine::setRts(bool raised) {
  rts_ = raised ? TIOCM_RTS : 0;
  setLines();
}

void SerialKeyLine::setLines() {
  if (device_.valid()) lines_.set(device_.get(), dtr_ | rts_);
}

void SerialKeyLine::close() {
  rts_ = 0;
  keyUp();
  device_.reset();
  lock_.reset();
  port_ = 0;
}

}  // namespace kvl
