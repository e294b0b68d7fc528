// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary directory,
// run by an unprivileged user when the test runs as root, listening on a free loopback port.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kvl::test {

class PostgresServer {
 public:
  // Why no server can be made here (no PostgreSQL binaries), or nothing.
  static std::optional<std::string> Unavailable();

  // Makes the cluster and starts the server; stopped and removed when this goes.
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  void stop();   // at once, as a crash or a pulled cable would leave it
  void start();  // on the same port
  // The database as pg_dump writes it, kept under `name` in the cluster's directory, and put
  // back from there with pg_restore over what the server holds then, as an administrator
  // restores a server from last night's dump.
  void dump(const std::string& name);
  void restore(const std::string& name);
  // A libpq connection string for the cluster's first database.
  std::string url() const;
  int port() const { return port_; }

 private:
  bool run(const std::string& command) const;
  std::string clientOptions() const;  // pg_dump's and pg_restore's way to this server

  TempDir dir_;
  std::filesystem::path data_;
  std::filesystem::path bin_;
  std::string user_;    // who runs the server and owns its files
  std::string asUser_;  // the command prefix that runs a program as that user
  int port_ = 0;
  bool running_ = false;
};

}  // namespace kvl::test
