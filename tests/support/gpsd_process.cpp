// gpsd and gpsfake are children of the test, each in a process group of its own so that a stop
// takes gpsfake's gpsd with it: no daemon outlives its test.
#include "support/gpsd_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/free_port.h"
#include "support/rigctld_process.h"

extern char** environ;

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Returns the child's pid, or -1 if it could not be started. The argv pointers borrow from
// `arguments`, which outlives the call.
pid_t SpawnInOwnGroup(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child's own pid, which is what lets StopGroup()
  // address the group as -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// gpsfake sits out a SIGTERM, but SIGINT makes it stop its gpsd and wait for it; whatever is
// left of the group after a few seconds is killed.
void StopGroup(pid_t& pid) {
  // Makes a second stop do nothing: pid is set to -1 at the end, as the number may go to another
  // process once the child is reaped.
  if (pid <= 0) return;
  kill(pid, SIGINT);
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (waitpid(pid, nullptr, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  // The leader is reaped by now, but members of its group may still run; if none do, the call just
  // fails.
  kill(-pid, SIGKILL);
  pid = -1;
}

// The probe is a real connection, closed again at once, so the server sees it as a client that
// came and went.
bool Accepting(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

void WaitUntilAccepting(pid_t pid, int port, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!Accepting(port)) {
    // Checked after each failed probe, so a server that exits early is reported soon and not after
    // the full 10 s.
    if (waitpid(pid, nullptr, WNOHANG) == pid) throw std::runtime_error(std::string(what) + " ended at once");
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(std::string(what) + " takes no client");
    std::this_thread::sleep_for(20ms);
  }
}

bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// "3726.514,N" as NMEA gives a latitude; longitudes have three digits of degrees.
std::string NmeaDegrees(double degrees, int degreeDigits, char positive, char negative) {
  const double magnitude = std::fabs(degrees);
  const int whole = static_cast<int>(magnitude);
  char text[32];
  // Minutes take seven places, two digits before the point and four after: 37.5 gives
  // "3730.0000,N" and -122.25 with three degree digits "12215.0000,W".
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, (magnitude - whole) * 60,
                degrees < 0 ? negative : positive);
  return text;
}

std::string NmeaTime(int secondsOfDay) {
  char text[16];
  // Hours wrap at 24: 3725 gives "010205.00" and 86400 gives "000000.00".
  std::snprintf(text, sizeof text, "%02d%02d%02d.00", secondsOfDay / 3600 % 24, secondsOfDay / 60 % 60,
                secondsOfDay % 60);
  return text;
}

}  // namespace

std::string NmeaSentence(const std::string& body) {
  unsigned checksum = 0;
  // Covers the body only, without `$` and `*`: "AB" gives 41 xor 42 = 03 in hex, so "$AB*03". The
  // cast keeps a negative char from setting bits above the low eight.
  for (const char c : body) checksum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", checksum);
  return "$" + body + tail;
}

std::string NmeaFix(double lat, double lon, int secondsOfDay) {
  const std::string time = NmeaTime(secondsOfDay);
  const std::string where = NmeaDegrees(lat, 2, 'N', 'S') + "," + NmeaDegrees(lon, 3, 'E', 'W');
  // Both sentences carry the same time, and both mark the fix as good: status A in RMC, quality 1
  // in GGA.
  return NmeaSentence("GPRMC," + time + ",A," + where + ",0.0,0.0,030127,,,A") +
         NmeaSentence("GPGGA," + time + "," + where + ",1,08,1.0,10.0,M,0.0,M,,");
}

std::string NmeaNoFix(int secondsOfDay) {
  const std::string time = NmeaTime(secondsOfDay);
  // V and quality 0 say there is no fix; the empty fields keep their commas because NMEA fields
  // are known by position.
  return NmeaSentence("GPRMC," + time + ",V,,,,,,,030127,,,N") + NmeaSentence("GPGGA," + time + ",,,,,0,00,99.9,,,,,,");
}

bool GpsdReceiver::Available() { return OnPath("gpsd") && OnPath("gpsfake"); }

GpsdReceiver::GpsdReceiver() : port_(FreeLoopbackPort()) {
  // O_CLOEXEC keeps the master end out of the spawned gpsd, and O_NOCTTY keeps the pty from
  // becoming the test's controlling terminal.
  receiver_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (receiver_ < 0 || grantpt(receiver_) != 0 || unlockpt(receiver_) != 0) throw std::runtime_error("no pty");
  const std::string device = ptsname(receiver_);
  // gpsd may run as another user once it has dropped root's rights.
  chmod(device.c_str(), 0666);
  // Raw, so that the line discipline neither echoes the sentences back nor changes a byte.
  const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  close(slave);
  pid_ = SpawnInOwnGroup({"gpsd", "-N", "-n", "-b", "-S", std::to_string(port_), device});
  if (pid_ < 0) throw std::runtime_error("gpsd does not start");
  // Once the constructor returns, the port has taken a client, so a test can connect at once.
  WaitUntilAccepting(pid_, port_, "gpsd");
}

GpsdReceiver::~GpsdReceiver() {
  // gpsd goes first, so it does not see its receiver hang up.
  stop();
  if (receiver_ >= 0) close(receiver_);
}

std::string GpsdReceiver::server() const { return "127.0.0.1:" + std::to_string(port_); }

void GpsdReceiver::send(const std::string& sentences) {
  // A partial write counts as failure too, since gpsd would get a sentence cut short.
  if (write(receiver_, sentences.data(), sentences.size()) != static_cast<ssize_t>(sentences.size())) {
    throw std::runtime_error("the receiver's pty takes no more");
  }
}

void GpsdReceiver::stop() { StopGroup(pid_); }

GpsFake::GpsFake(const std::filesystem::path& file, double cycleSeconds) : port_(FreeLoopbackPort()) {
  pid_ = SpawnInOwnGroup(
      {"gpsfake", "-1", "-q", "-P", std::to_string(port_), "-c", std::to_string(cycleSeconds), file.string()});
  // No probe of the port: gpsfake starts its replay for the first client, whoever it is.
  if (pid_ < 0) throw std::runtime_error("gpsfake does not start");
}

GpsFake::~GpsFake() { StopGroup(pid_); }

std::string GpsFake::server() const { return "127.0.0.1:" + std::to_string(port_); }

void GpsFake::stop() { StopGroup(pid_); }

}  // namespace kvl::test
