// A real gpsd on a free loopback port, started and stopped by a test: either reading a receiver
// the test plays on a pseudo-terminal, sentence by sentence when the test says, or gpsfake
// replaying a file of NMEA the test wrote.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvl::test {

// One NMEA sentence with its checksum and line end, from its body ("GPRMC,...").
std::string NmeaSentence(const std::string& body);

// The RMC and GGA sentences a receiver gives for one second: a fix at `lat`, `lon` (degrees),
// or none, at `secondsOfDay` UTC of 3 January 2027.
std::string NmeaFix(double lat, double lon, int secondsOfDay);
std::string NmeaNoFix(int secondsOfDay);

class GpsdReceiver {
 public:
  // Whether gpsd and gpsfake are installed.
  static bool Available();

  // Starts gpsd on a pseudo-terminal whose other end is the receiver.
  GpsdReceiver();
  ~GpsdReceiver();
  GpsdReceiver(const GpsdReceiver&) = delete;
  GpsdReceiver& operator=(const GpsdReceiver&) = delete;

  // "127.0.0.1:port", as KVL.INI's [gps] server names it.
  std::string server() const;
  // What the receiver says next.
  void send(const std::string& sentences);
  // gpsd stopped, as an operator stops it or it dies.
  void stop();

 private:
  int port_ = 0;
  int receiver_ = -1;  // the pseudo-terminal's master: what the receiver writes
  pid_t pid_ = -1;
};

// gpsfake replaying `file` once, a sentence every `cycleSeconds` (gpsd loses a receiver that
// talks faster than about one sentence in 0.2 s), its gpsd then waiting on.
class GpsFake {
 public:
  GpsFake(const std::filesystem::path& file, double cycleSeconds);
  ~GpsFake();
  GpsFake(const GpsFake&) = delete;
  GpsFake& operator=(const GpsFake&) = delete;

  std::string server() const;
  // gpsfake and its gpsd stopped.
  void stop();

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace kvl::test
