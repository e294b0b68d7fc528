// The serial port the tests may key: only the one KVL_TEST_SERIAL_PORT names, because on a
// station PC whatever hangs on /dev/ttyS0 is a transmitter.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kvl::test {

struct TestSerialPort {
  std::string device;        // /dev/ttyS0
  std::string devicePrefix;  // /dev/ttyS: CW port n is this followed by n - 1
  int cwPort = 0;            // 1..4
};

// The port to key, or nothing with the reason to skip in `whyNot`.
inline std::optional<TestSerialPort> SerialPortToKey(std::string& whyNot) {
  const char* named = std::getenv("KVL_TEST_SERIAL_PORT");
  if (named == nullptr || *named == '\0') {
    whyNot = "KVL_TEST_SERIAL_PORT does not name a serial port these tests may key (e.g. /dev/ttyS0)";
    return std::nullopt;
  }
  const std::string device = named;
  const char last = device.back();
  if (last < '0' || last > '3') {
    whyNot = "KVL_TEST_SERIAL_PORT=" + device + " is no CW port: its name must end in 0-3";
    return std::nullopt;
  }
  return TestSerialPort{device, device.substr(0, device.size() - 1), last - '0' + 1};
}

}  // namespace kvl::test
