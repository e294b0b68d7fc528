// initdb and pg_ctl from Debian's postgresql package, run through the shell with paths of the
// test's own temporary directory only.
#include "support/postgres_server.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "support/free_port.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> BinaryDirectory() {
  std::error_code error;
  const fs::path root = "/usr/lib/postgresql";
  if (!fs::is_directory(root, error)) return std::nullopt;
  std::optional<fs::path> newest;
  for (const fs::directory_entry& version : fs::directory_iterator(root, error)) {
    const fs::path bin = version.path() / "bin";
    // Both programs must be there: a version with only the client tools is passed over. Paths are
    // compared, so 16 beats 15.
    if (fs::exists(bin / "initdb", error) && fs::exists(bin / "pg_ctl", error) && (!newest || bin > *newest)) {
      newest = bin;
    }
  }
  return newest;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

// To be asked before constructing: the constructor counts on the binary directory and, as root,
// the postgres user being there.
std::optional<std::string> PostgresServer::Unavailable() {
  if (!BinaryDirectory()) return "no PostgreSQL server binaries in /usr/lib/postgresql/*/bin (Debian: postgresql)";
  if (::geteuid() == 0 && ::getpwnam("postgres") == nullptr) return "running as root without a postgres user";
  return std::nullopt;
}

PostgresServer::PostgresServer() : data_(dir_ / "cluster"), bin_(*BinaryDirectory()), port_(FreeLoopbackPort()) {
  if (::geteuid() == 0) {
    // PostgreSQL refuses to run as root: the cluster is the postgres user's.
    const passwd* postgres = ::getpwnam("postgres");
    // The cluster, the server log and the socket all go into this directory, so the server's user
    // has to own it.
    if (::chown(dir_.path().c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
      throw std::runtime_error("cannot hand the test directory to postgres");
    }
    user_ = "postgres";
    asUser_ = "runuser -u postgres -- ";
  } else {
    const passwd* me = ::getpwuid(::geteuid());
    user_ = me != nullptr ? me->pw_name : "postgres";
  }
  // Trust authentication lets clients in by user name alone, so url() needs no password.
  if (!run(Quoted(bin_ / "initdb") + " -D " + Quoted(data_) + " -A trust -U " + user_ + " --no-sync")) {
    throw std::runtime_error("initdb failed");
  }
  start();
}

PostgresServer::~PostgresServer() { stop(); }

bool PostgresServer::run(const std::string& command) const {
  // The redirection is done by the calling shell, outside the asUser_ prefix; each command
  // overwrites the log, so it holds the last one's output only.
  return std::system((asUser_ + command + " >" + Quoted(dir_ / "commands.log") + " 2>&1").c_str()) == 0;
}

void PostgresServer::start() {
  if (running_) return;
  // The whole string goes inside single quotes after -o, so the path in it carries none of its
  // own. -k puts the socket in the test's directory.
  const std::string options =
      "-k " + dir_.path().string() + " -p " + std::to_string(port_) + " -c listen_addresses=127.0.0.1 -c fsync=off";
  if (!run(Quoted(bin_ / "pg_ctl") + " -D " + Quoted(data_) + " -w -l " + Quoted(dir_ / "server.log") + " -o '" +
           options + "' start")) {
    throw std::runtime_error("the server did not start, see " + (dir_ / "server.log").string());
  }
  running_ = true;
}

void PostgresServer::stop() {
  if (!running_) return;
  // Immediate mode skips the shutdown checkpoint, so the next start() recovers from the
  // write-ahead log.
  run(Quoted(bin_ / "pg_ctl") + " -D " + Quoted(data_) + " -m immediate -w stop");
  running_ = false;
}

std::string PostgresServer::clientOptions() const {
  return " -h 127.0.0.1 -p " + std::to_string(port_) + " -U " + user_ + " -d postgres ";
}

void PostgresServer::dump(const std::string& name) {
  // -Fc writes an archive that pg_restore reads; it does not take a plain SQL dump.
  if (!run(Quoted(bin_ / "pg_dump") + clientOptions() + "-Fc -f " + Quoted(dir_ / name))) {
    throw std::runtime_error("pg_dump failed, see " + (dir_ / "commands.log").string());
  }
}

void PostgresServer::restore(const std::string& name) {
  // One transaction, so a failed restore leaves the database as it was; --if-exists lets --clean
  // pass over objects that are already gone.
  if (!run(Quoted(bin_ / "pg_restore") + clientOptions() + "--clean --if-exists --single-transaction " +
           Quoted(dir_ / name))) {
    throw std::runtime_error("pg_restore failed, see " + (dir_ / "commands.log").string());
  }
}

std::string PostgresServer::url() const {
  return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=" + user_;
}

}  // namespace kvl::test
