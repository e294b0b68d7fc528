// One connection to the PostgreSQL server of a shared log, driven without ever blocking past
// a deadline: a non-blocking connect, statements with bound parameters and a timeout each,
// and a wait for notifications that another descriptor can cut short.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace kvl {

using Deadline = std::chrono::steady_clock::time_point;

// The rows of a statement, every value as text (NULL as empty).
struct PgRows {
  std::vector<std::vector<std::string>> rows;
};

class PgSession {
 public:
  // Connects to the server `url` names (a connection string or URI). The reason of a failure
  // is libpq's first line, which names the server but never a password.
  Status connect(const std::string& url, Deadline deadline);
  void close() { conn_.reset(); }

  // Runs one statement with text parameters $1..$n; a failure or the deadline closes the
  // connection, as the server's state is then unknown.
  std::optional<PgRows> run(const char* sql, const std::vector<std::string>& parameters, Deadline deadline);
  // Its code tells how it came about: TimedOut, a deadline that passed; Refused, the
  // server's own refusal (an error it sent, a password it would not take); Invalid, a url
  // libpq cannot read; Unreachable, a server out of reach or a connection lost.
  Status lastFailure() const { return failure_; }

  // Waits until the server sends something, `wake` becomes readable or `until` passes; false
  // when the connection failed. The notifications' channel names are added to `channels`.
  bool waitForNews(int wake, Deadline until, std::vector<std::string>& channels);

 private:
  struct Finish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
  };
  bool fail(std::string reason, Status::Code code = Status::Code::Unreachable);
  bool waitSocket(bool forWriting, Deadline deadline);
  bool flush(Deadline deadline);
  void takeNotifications(std::vector<std::string>& channels);

  std::unique_ptr<PGconn, Finish> conn_;
  Status failure_ = Status::Ok();
};

// Where the url points, for the operator's eyes: host (or socket directory), port and database,
// never the user's password.
std::string ServerName(const std::string& url);

}  // namespace kvl
