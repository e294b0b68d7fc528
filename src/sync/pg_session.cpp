// libpq's asynchronous calls under poll(2) with deadlines, so that neither a lost network nor a
// slow server holds the thread past its timeout.
#include "sync/pg_session.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <tuple>
#include <utility>

namespace kvl {
namespace {

// Lets the Result pointer free a libpq result on every way out of run, including the early
// failures.
struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// A deadline already past gives 0, which makes poll look once and return. A negative number would
// make it wait without limit.
int MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// libpq ends its messages with a newline and may add a line of detail; one line is enough.
// The server's own words come last ("connection to server at ... failed: FATAL:  password
// authentication failed ..."): where the server is, the panel already says.
std::string FirstLine(const char* message) {
  std::string text = message != nullptr ? message : "";
  if (const std::size_t end = text.find('\n'); end != std::string::npos) text.erase(end);
  for (const std::string_view lead :
       {std::string_view(" failed: "), std::string_view("FATAL:  "), std::string_view("ERROR:  ")}) {
    if (const std::size_t at = text.find(lead); at != std::string::npos) text.erase(0, at + lead.size());
  }
  return text.empty() ? "no reason given" : text;
}

// A statement's failure in the server's own words, without its severity.
std::string ResultFailure(const PGresult* result, PGconn* conn) {
  if (result != nullptr) {
    if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY); primary != nullptr) return primary;
    return FirstLine(PQresultErrorMessage(result));
  }
  return FirstLine(PQerrorMessage(conn));
}

constexpr const char* NoAnswerInTime = "no answer in time";

// libpq would print the server's notices on standard error, over the terminal's screen.
void IgnoreNotice(void*, const char*) {}

}  // namespace

// Keepalives and the user timeout notice a cut network within seconds even while nothing is
// sent; the statement timeout keeps a locked table from holding the thread. Values given here
// come after the url's, so they stand whatever the url says.
Status PgSession::connect(const std::string& url, Deadline deadline) {
  close();
  failure_ = Status::Ok();
  const std::array<std::pair<const char*, const char*>, 9> settings{{
      {"dbname", url.c_str()},  // expanded: the url's own settings come first
      {"connect_timeout", "5"},
      {"keepalives", "1"},
      {"keepalives_idle", "2"},
      {"keepalives_interval", "1"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", "5000"},
      {"options", "-c statement_timeout=5000"},
      {"application_name", "kvl"},
  }};
  std::array<const char*, settings.size() + 1> keys{};
  std::array<const char*, settings.size() + 1> values{};
  for (std::size_t i = 0; i < settings.size(); ++i) std::tie(keys[i], values[i]) = settings[i];
  conn_.reset(PQconnectStartParams(keys.data(), values.data(), 1));
  if (!conn_) {
    fail("out of memory", Status::Code::Io);
    return failure_;
  }
  // libpq quotes the piece of a connection string it could not read, which may be the password.
  if (PQstatus(conn_.get()) == CONNECTION_BAD) {
    fail("[shared-log] url is not a connection string or URI libpq can read", Status::Code::Invalid);
    return failure_;
  }
  PQsetNoticeProcessor(conn_.get(), IgnoreNotice, nullptr);
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK) {
    if (polling == PGRES_POLLING_FAILED) {
      // A server that asked for a password has answered: it is there, and refuses.
      const bool asked = PQconnectionUsedPassword(conn_.get()) == 1 || PQconnectionNeedsPassword(conn_.get()) == 1;
      fail(FirstLine(PQerrorMessage(conn_.get())), asked ? Status::Code::Refused : Status::Code::Unreachable);
      return failure_;
    }
    if (!waitSocket(polling == PGRES_POLLING_WRITING, deadline)) {
      fail(NoAnswerInTime, Status::Code::TimedOut);
      return failure_;
    }
    polling = PQconnectPoll(conn_.get());
  }
  if (PQsetnonblocking(conn_.get(), 1) != 0) {
    fail(FirstLine(PQerrorMessage(conn_.get())));
    return failure_;
  }
  return Status::Ok();
}

bool PgSession::fail(std::string reason, Status::Code code) {
  failure_ = Status::Failure(code, std::move(reason));
  conn_.reset();
  return false;
}

// An error or hang-up on the socket also counts as ready: the libpq call that follows finds out
// what happened and supplies the message.
bool PgSession::waitSocket(bool forWriting, Deadline deadline) {
  pollfd socket{PQsocket(conn_.get()), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  if (socket.fd < 0) return false;
  for (;;) {
    const int ready = ::poll(&socket, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    // A signal is no answer, so the wait goes on, with the time left computed again so that
    // repeated signals cannot extend the deadline.
    if (ready == 0 || errno != EINTR) return false;
  }
}

// PQflush returns 0 when all is sent, 1 when data remains and -1 on failure. Only the middle case
// waits and tries again.
bool PgSession::flush(Deadline deadline) {
  for (;;) {
    const int flushed = PQflush(conn_.get());
    if (flushed == 0) return true;
    if (flushed < 0 || !waitSocket(true, deadline)) return false;
  }
}

std::optional<PgRows> PgSession::run(const char* sql, const std::vector<std::string>& parameters, Deadline deadline) {
  if (!conn_) {
    fail("not connected");
    return std::nullopt;
  }
  std::vector<const char*> values;
  for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
  if (PQsendQueryParams(conn_.get(), sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr,
                        0) == 0 ||
      !flush(deadline)) {
    fail(FirstLine(PQerrorMessage(conn_.get())));
    return std::nullopt;
  }
  Result last;
  for (;;) {
    while (PQisBusy(conn_.get()) != 0) {
      if (!waitSocket(false, deadline)) {
        fail(NoAnswerInTime, Status::Code::TimedOut);
        return std::nullopt;
      }
      if (PQconsumeInput(conn_.get()) == 0) {
        fail(FirstLine(PQerrorMessage(conn_.get())));
        return std::nullopt;
      }
    }
    Result next(PQgetResult(conn_.get()));
    if (!next) break;
    last = std::move(next);
  }
  const ExecStatusType status = last ? PQresultStatus(last.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    fail(ResultFailure(last.get(), conn_.get()), last ? Status::Code::Refused : Status::Code::Unreachable);
    return std::nullopt;
  }
  PgRows rows;
  for (int row = 0; row < PQntuples(last.get()); ++row) {
    std::vector<std::string>& values = rows.rows.emplace_back();
    for (int column = 0; column < PQnfields(last.get()); ++column)
      values.emplace_back(PQgetvalue(last.get(), row, column));
  }
  return rows;
}

// PQnotifies reads only what PQconsumeInput has already fetched, so that call must come first. A
// channel notified twice may be added twice. The connection must be open.
void PgSession::takeNotifications(std::vector<std::string>& channels) {
  while (PGnotify* notify = PQnotifies(conn_.get())) {
    channels.emplace_back(notify->relname);
    PQfreemem(notify);
  }
}

bool PgSession::waitForNews(int wake, Deadline until, std::vector<std::string>& channels) {
  if (!conn_) return false;
  std::array<pollfd, 2> fds{pollfd{PQsocket(conn_.get()), POLLIN, 0}, pollfd{wake, POLLIN, 0}};
  const int ready = ::poll(fds.data(), fds.size(), MillisecondsUntil(until));
  // A signal ends the wait early but counts as success with no news, so a caller that wants the
  // full time must call again.
  if (ready < 0) return errno == EINTR;
  // Errors and hang-ups are handled like data, because PQconsumeInput is what reveals a lost
  // connection.
  if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (PQconsumeInput(conn_.get()) == 0) return fail(FirstLine(PQerrorMessage(conn_.get())));
    takeNotifications(channels);
  }
  // News, a wake-up and the passing of the time all return true; the caller tells them apart by
  // the channels and its own descriptor. Nothing is read from wake here, so it stays readable
  // until the caller empties it.
  return true;
}

// Picks out three settings and ignores the others, the user and password among them. "host=db1
// port=5433 dbname=log" gives "db1:5433/log", and without a host the name starts with "localhost".
std::string ServerName(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  // The error text may quote part of the url, so it is freed without being shown.
  if (error != nullptr) PQfreemem(error);
  if (options == nullptr) return "the server of [shared-log] url";
  std::string host, port, dbname;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->val == nullptr) continue;
    const std::string keyword = option->keyword;
    // A host name wins over a numeric address in either order: it replaces an address found
    // earlier, and a later address is passed over.
    if (keyword == "host" || (keyword == "hostaddr" && host.empty())) host = option->val;
    if (keyword == "port") port = option->val;
    if (keyword == "dbname") dbname = option->val;
  }
  PQconninfoFree(options);
  std::string name = host.empty() ? "localhost" : host;
  if (!port.empty()) name += ":" + port;
  return dbname.empty() ? name : name + "/" + dbname;
}

}  // namespace kvl
