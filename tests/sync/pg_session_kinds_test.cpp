// How a connection's failure came about decides what the link does next (how long it waits
// before asking again, whether it halves a batch), so each way of failing carries its kind.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/file_descriptor.h"
#include "support/postgres_server.h"
#include "sync/pg_session.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Makes PgSession fail in different ways and checks the status code lastFailure() then carries.
// The parameterised test needs no PostgreSQL: it aims connect() at a silent socket, at a port just
// closed, or at a string libpq cannot parse. The other test has a real server refuse a statement,
// then answer too late, then stop. In() turns a wait into a deadline counted from the moment of
// the call, so it is called afresh for each step.
Deadline In(std::chrono::milliseconds wait) { return std::chrono::steady_clock::now() + wait; }

// A loopback socket that takes connections into its backlog and never says a word.
class SilentListener {
 public:
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in `address` lets the kernel choose a free one, which getsockname then writes back.
    // After listen() the kernel completes connections by itself, so a client gets through although
    // accept() is never called, and then waits for an answer.
    listening_ = fd_.valid() && ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_.get(), 4) == 0 &&
                 ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Stays 0 if a step before getsockname failed, which is why the test asserts listening()
    // first.
    port_ = ntohs(address.sin_port);
  }
  bool listening() const { return listening_; }
  int port() const { return port_; }
  // Closed, the port is one where nothing listens.
  void close() { fd_.reset(); }

 private:
  FileDescriptor fd_;
  bool listening_ = false;
  int port_ = 0;
};

std::string LoopbackUrl(int port) { return "host=127.0.0.1 port=" + std::to_string(port) + " dbname=kvl user=kvl"; }

// `name` becomes part of the test's name, so it must be unique and made of letters and digits.
struct ConnectCase {
  const char* name;
  // A function rather than a string, because the port is known only once the test's own listener
  // exists.
  std::function<std::string(SilentListener&)> url;
  Status::Code code;
};

class ConnectFailure : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailure, CarriesTheKindOfWhatWentWrong) {
  SilentListener listener;
  ASSERT_TRUE(listener.listening());
  const std::string url = GetParam().url(listener);
  PgSession session;
  // Only the silent server should use up the 300 ms; the other cases fail by themselves before
  // that.
  EXPECT_FALSE(session.connect(url, In(300ms)));
  EXPECT_EQ(session.lastFailure().code(), GetParam().code) << session.lastFailure().message();
  EXPECT_FALSE(session.lastFailure().message().empty());
}

INSTANTIATE_TEST_SUITE_P(
    PgSession, ConnectFailure,
    ::testing::Values(ConnectCase{"ServerThatNeverAnswers", [](SilentListener& l) { return LoopbackUrl(l.port()); },
                                  Status::Code::TimedOut},
                      ConnectCase{"PortWhereNothingListens",
                                  [](SilentListener& l) {
                                    l.close();
                                    // close() leaves `port_` as it was, so the URL still names the
                                    // port that was just given up.
                                    return LoopbackUrl(l.port());
                                  },
                                  Status::Code::Unreachable},
                      ConnectCase{"UrlLibpqCannotRead", [](SilentListener&) { return std::string("host='unclosed"); },
                                  Status::Code::Invalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PgSessionKinds, AStatementTheServerRefusesIsRefusedAndOneNotAnsweredInTimeTimesOut) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  PgSession session;
  ASSERT_TRUE(session.connect(server.url(), In(5s))) << session.lastFailure().message();
  EXPECT_FALSE(session.run("SELECT * FROM no_such_table", {}, In(5s)));
  EXPECT_EQ(session.lastFailure().code(), Status::Code::Refused) << session.lastFailure().message();

  // Connects anew, so that the timeout does not depend on the state the refused statement left
  // behind.
  ASSERT_TRUE(session.connect(server.url(), In(5s))) << session.lastFailure().message();
  // The statement sleeps for 3 seconds, fifteen times the 200 ms allowed, so the deadline passes
  // first even on a slow machine.
  EXPECT_FALSE(session.run("SELECT pg_sleep(3)", {}, In(200ms)));
  EXPECT_EQ(session.lastFailure().code(), Status::Code::TimedOut) << session.lastFailure().message();

  // Comes last, since nothing after it can reach the server.
  server.stop();
  EXPECT_FALSE(session.connect(server.url(), In(5s)));
  EXPECT_EQ(session.lastFailure().code(), Status::Code::Unreachable) << session.lastFailure().message();
}

}  // namespace
}  // namespace kvl::test
