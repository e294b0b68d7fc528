// The key line on a real serial port: DTR alone for key down, every line clear for key up,
// and the key never left down; failures name the device and the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "cw/test_serial_port.h"
#include "platform/file_descriptor.h"
#include "platform/serial_key_line.h"
#include "support/temp_dir.h"

namespace kvl {
namespace {

using test::SerialPortToKey;
using test::TempDir;
using test::TestSerialPort;

TEST(SerialKeyLineTest, AMissingDeviceIsNamedWithTheReason) {
  const TempDir lockDirectory;
  SerialKeyLine keyLine("/nonexistent/ttyS", lockDirectory.path());
  const Status opened = keyLine.open(2);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.message(), "Cannot key /nonexistent/ttyS1: No such file or directory");
  // It must stand whole on the message line before the "Return to recover" prompt.
  EXPECT_LT(opened.message().size(), 60u);
  EXPECT_EQ(keyLine.openPort(), 0);
  keyLine.keyDown();  // with no device this does nothing, and must not fail
}

TEST(SerialKeyLineTest, OnlyPortsOneToFourExist) {
  SerialKeyLine keyLine("/nonexistent/ttyS");
  for (int port : {0, 5, -1}) {
    const Status opened = keyLine.open(port);
    EXPECT_FALSE(opened) << port;
    EXPECT_NE(opened.message().find(std::to_string(port)), std::string::npos) << opened.message();
  }
}

TEST(SerialKeyLineTest, APortWhoseLockIsHeldIsInUseAndNotOpened) {
  const TempDir lockDirectory;
  FileDescriptor otherProgram(::open((lockDirectory.path() / "kvl-ttyS0.lock").c_str(), O_RDWR | O_CREAT, 0666));
  ASSERT_EQ(::flock(otherProgram.get(), LOCK_EX), 0);

  // The device does not exist: a message about it would show that it was opened at all.
  SerialKeyLine keyLine("/nonexistent/ttyS", lockDirectory.path());
  const Status opened = keyLine.open(1);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.message(), "Cannot key /nonexistent/ttyS0: in use by another program");
  EXPECT_LT(opened.message().size(), 60u);
  EXPECT_EQ(keyLine.openPort(), 0);

  ASSERT_EQ(::flock(otherProgram.get(), LOCK_UN), 0);
  EXPECT_EQ(keyLine.open(1).message(), "Cannot key /nonexistent/ttyS0: No such file or directory");
}

// Watches the modem-control lines of the port under test through a descriptor of its own.
// It opens the device before the key line does, because every open raises DTR and RTS; the
// key line's own open must lower them again.
class SerialPortTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
    if (!port) GTEST_SKIP() << whyNot;
    port_ = *port;
    const char* device = port_.device.c_str();
    watcher_ = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (watcher_ < 0) GTEST_SKIP() << "cannot open " << device << ": " << std::strerror(errno);
    int lines = 0;
    if (::ioctl(watcher_, TIOCMGET, &lines) != 0)
      GTEST_SKIP() << device << " has no modem-control lines: " << std::strerror(errno);
  }
  void TearDown() override {
    if (watcher_ < 0) return;
    // The watcher's own open raised the lines; leave the port as quiet as it should be.
    int none = 0;
    ::ioctl(watcher_, TIOCMSET, &none);
    ::close(watcher_);
  }

  int lines() const {
    int lines = 0;
    ::ioctl(watcher_, TIOCMGET, &lines);
    return lines & (TIOCM_DTR | TIOCM_RTS);
  }

  TestSerialPort port_;
  int watcher_ = -1;
};

TEST_F(SerialPortTest, KeysWithDtrAloneAndLiftsEveryLine) {
  ASSERT_NE(lines(), 0) << "opening the watcher should have raised the lines";
  SerialKeyLine keyLine(port_.devicePrefix);
  const Status opened = keyLine.open(port_.cwPort);
  ASSERT_TRUE(opened) << opened.message();
  EXPECT_EQ(lines(), 0) << "the key line's open left DTR or RTS up";

  keyLine.keyDown();
  EXPECT_EQ(lines(), TIOCM_DTR);
  keyLine.keyUp();
  EXPECT_EQ(lines(), 0);

  // Opening the port it already has changes nothing, not even a key that is down.
  keyLine.keyDown();
  ASSERT_TRUE(keyLine.open(port_.cwPort));
  EXPECT_EQ(lines(), TIOCM_DTR);
  keyLine.keyUp();
}

TEST_F(SerialPortTest, GoingAwayWithTheKeyDownLiftsIt) {
  {
    SerialKeyLine keyLine(port_.devicePrefix);
    ASSERT_TRUE(keyLine.open(port_.cwPort));
    keyLine.keyDown();
    ASSERT_EQ(lines(), TIOCM_DTR);
  }
  EXPECT_EQ(lines(), 0);
}

TEST_F(SerialPortTest, ChangingToAnotherPortLiftsTheKeyOnTheOldOne) {
  SerialKeyLine keyLine(port_.devicePrefix);
  ASSERT_TRUE(keyLine.open(port_.cwPort));
  keyLine.keyDown();
  // A port with no device at all still lets the first one go, and no second device is
  // opened that the environment did not name.
  keyLine.open(5);
  EXPECT_EQ(lines(), 0);
  EXPECT_NE(keyLine.openPort(), port_.cwPort);
}

}  // namespace
}  // namespace kvl
