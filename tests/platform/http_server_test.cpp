// The read-only server over a real socket: every answer's headers, the token, the paths, and
// the event stream sending only the parts that changed.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/http_server.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Settings sends this value as an extra header and the tests compare each answer against it, so
// refusals such as 403, 404 and 405 are held to the same header as the page itself.
constexpr const char* Policy = "default-src 'self'";

// The page at "/" is the same in every snapshot and only the two parts take their text from the
// caller, so publishing a second snapshot changes nothing but parts. The order of the parts
// matters: the stream test expects "first" to be sent before "second".
std::shared_ptr<const HttpSnapshot> Snapshot(const std::string& first, const std::string& second) {
  auto snapshot = std::make_shared<HttpSnapshot>();
  snapshot->documents["/"] = {"text/html; charset=utf-8", "<p>page</p>"};
  snapshot->parts = {{"first", first}, {"second", second}};
  return snapshot;
}

// Port 0 lets the system choose a free port, so a test has to read server.port() after start() has
// succeeded. With the token left empty, requests that carry none are answered normally.
HttpServerSettings Settings(std::string token = "") {
  return {"127.0.0.1", 0, std::move(token), "/events", {{"Content-Security-Policy", Policy}}};
}

// A raw connection, for requests no well-behaved client sends. Its reads wait generously:
// only a server that never answers runs into the limit.
FileDescriptor Connect(int port) {
  FileDescriptor connection(::socket(AF_INET, SOCK_STREAM, 0));
  const timeval patience{30, 0};
  setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return connection;
}

// MSG_NOSIGNAL turns a connection the server has already closed into a failed expectation; without
// it the write could raise SIGPIPE and end the whole test program. The requests are short enough
// to expect one send to take them whole.
void Send(const FileDescriptor& connection, std::string_view text) {
  EXPECT_EQ(::send(connection.get(), text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Reads one byte at a time so that nothing after the first CRLF is taken from the connection. If
// the server closes it or the receive limit runs out, the text so far is returned, possibly empty,
// and a caller looking for "HTTP/1.1 200" or "HTTP/1.1 503" matches neither.
std::string StatusLine(const FileDescriptor& connection) {
  std::string line;
  char next = 0;
  while (line.find("\r\n") == std::string::npos && ::recv(connection.get(), &next, 1, 0) == 1) line += next;
  return line;
}

// The request is complete and carries the token, so it suits only a server set up with that same
// one. The stream lasts as long as the caller keeps the returned descriptor.
FileDescriptor AskForTheStream(int port) {
  FileDescriptor connection = Connect(port);
  Send(connection, "GET /events?token=0123456789abcdef HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  return connection;
}

TEST(HttpServer, AnswersThePagesPathsAndRefusesEveryOtherWithTheHeadersOnEach) {
  HttpServer server(Settings());
  ASSERT_TRUE(server.start(Snapshot("a", "b")));
  httplib::Client client("127.0.0.1", server.port());
  const struct {
    const char* method;
    const char* path;
    int status;
  } cases[] = {
      {"GET", "/", 200},        {"GET", "/index.html", 404}, {"GET", "/../etc/passwd", 404},
      {"GET", "/%2e%2e/", 404}, {"POST", "/", 405},          {"DELETE", "/", 405},
      {"HEAD", "/", 405},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ' ' + c.path);
    const std::string method = c.method;
    // Whatever is not GET, HEAD or POST goes out as DELETE, so another method in the table needs a
    // branch of its own here.
    const httplib::Result result = method == "GET"    ? client.Get(c.path)
                                   : method == "HEAD" ? client.Head(c.path)
                                   : method == "POST" ? client.Post(c.path, "x", "text/plain")
                                                      : client.Delete(c.path);
    // A Result without an answer must not be dereferenced, so the test stops here if the request
    // itself failed.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), Policy);
  }
  EXPECT_EQ(client.Get("/")->body, "<p>page</p>");
}

// The wrong tokens are empty, one character short, one too long, and of the right length with the
// last letter in the wrong case. "/nothing" gives 403 without the token and 404 with it, so the
// token is checked before the path is looked up.
TEST(HttpServer, AsksTheTokenOfEveryPathTheStreamIncluded) {
  HttpServer server(Settings("0123456789abcdef"));
  ASSERT_TRUE(server.start(Snapshot("a", "b")));
  httplib::Client client("127.0.0.1", server.port());
  const struct {
    const char* path;
    int status;
  } cases[] = {
      {"/", 403},
      {"/?token=", 403},
      {"/?token=0123456789abcde", 403},
      {"/?token=0123456789abcdef0", 403},
      {"/?token=0123456789abcdeF", 403},
      {"/events", 403},
      {"/nothing", 403},
      {"/?token=0123456789abcdef", 200},
      {"/nothing?token=0123456789abcdef", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const httplib::Result result = client.Get(c.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), Policy);
    EXPECT_EQ(result->body == "<p>page</p>", c.status == 200);
  }
}

TEST(HttpServer, TheStreamSendsEveryPartFirstThenOnlyTheChangedOnes) {
  HttpServer server(Settings());
  ASSERT_TRUE(server.start(Snapshot("one", "two\nlines")));
  // The viewer's Get blocks for as long as the stream runs, so it has its own thread and hands
  // each batch over through a promise. The second snapshot is published only after the first batch
  // has arrived; otherwise the two could reach the viewer as one.
  std::promise<std::string> firstBatch, secondBatch;
  std::thread viewer([&] {
    httplib::Client client("127.0.0.1", server.port());
    std::string received;
    int stage = 0;
    client.Get("/events", [&](const char* data, std::size_t length) {
      received.append(data, length);
      // A chunk may end anywhere, so the text is gathered until the last line of the second part
      // and its closing blank line are both in.
      if (stage == 0 && received.find("data: second") != std::string::npos &&
          received.find("data: lines\n\n") != std::string::npos) {
        firstBatch.set_value(received);
        received.clear();
        stage = 1;
      } else if (stage == 1 && received.find("\n\n") != std::string::npos) {
        secondBatch.set_value(received);
        // Returning false makes the client give up the request, which ends Get and lets the thread
        // be joined.
        return false;
      }
      return true;
    });
  });
  auto first = firstBatch.get_future();
  ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
  // The first data line names the part and each line of its text gets another: "two\nlines"
  // becomes "data: two" and "data: lines".
  EXPECT_NE(first.get().find("event: part\ndata: first\ndata: one\n\nevent: part\ndata: second\ndata: two\ndata: "
                             "lines\n\n"),
            std::string::npos);
  server.publish(Snapshot("one", "three"));
  auto second = secondBatch.get_future();
  ASSERT_EQ(second.wait_for(5s), std::future_status::ready);
  // The whole batch is compared, so the unchanged "first" being sent again would fail here.
  EXPECT_EQ(second.get(), "event: part\ndata: second\ndata: three\n\n");
  viewer.join();
}

TEST(HttpServer, AnAddressInUseIsAFailureAndTheOwnerEndsWithAStreamOpen) {
  auto holder = std::make_unique<HttpServer>(Settings());
  ASSERT_TRUE(holder->start(Snapshot("a", "b")));
  HttpServer second({"127.0.0.1", holder->port(), "", "/events", {}});
  const Status refused = second.start(Snapshot("a", "b"));
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message().find(std::to_string(holder->port())), std::string::npos);

  std::promise<void> streaming;
  // The port is copied while the holder still exists, because the viewer is still running when the
  // holder is destroyed.
  std::thread viewer([&, port = holder->port()] {
    httplib::Client client("127.0.0.1", port);
    bool told = false;
    client.Get("/events", [&](const char*, std::size_t) {
      // A promise can be set only once, and a second call would throw, hence the flag.
      if (!told) streaming.set_value();
      told = true;
      return true;
    });
  });
  ASSERT_EQ(streaming.get_future().wait_for(5s), std::future_status::ready);
  const auto before = std::chrono::steady_clock::now();
  // The viewer's callback never asks to stop, so its Get, and with it the join below, ends only
  // when the server closes the stream.
  holder.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  viewer.join();
}

TEST(HttpServer, ThePageIsAnsweredWhileStreamsAndHalfSentRequestsHoldConnections) {
  HttpServer server(Settings("0123456789abcdef"));
  ASSERT_TRUE(server.start(Snapshot("a", "b")));
  std::vector<FileDescriptor> streams;
  std::size_t open = 0;
  std::size_t refused = 0;
  // Asking for twice the limit should give as many refusals as streams. Accepted connections are
  // moved into the vector to keep their places taken.
  for (std::size_t asked = 0; asked < 2 * EventStreamLimit; ++asked) {
    FileDescriptor stream = AskForTheStream(server.port());
    const std::string status = StatusLine(stream);
    if (status.starts_with("HTTP/1.1 200")) {
      ++open;
      streams.push_back(std::move(stream));
    } else if (status.starts_with("HTTP/1.1 503")) {
      ++refused;
    }
  }
  EXPECT_EQ(open, EventStreamLimit);
  EXPECT_EQ(refused, EventStreamLimit);

  // Requests that never end (no token, no blank line after the request line), more than the
  // threads the streams leave: the page is answered only once the server drops some of them.
  std::vector<FileDescriptor> halfSent;
  for (int i = 0; i < 40; ++i) {
    halfSent.push_back(Connect(server.port()));
    Send(halfSent.back(), "GET / HTTP/1.1\r\n");
  }
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(30s);
  const httplib::Result page = client.Get("/?token=0123456789abcdef");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<p>page</p>");

  // A viewer gone frees its stream for the next, once the server finds it gone on a write.
  streams.pop_back();
  std::string status;
  for (int attempt = 0; attempt < 100 && !status.starts_with("HTTP/1.1 200"); ++attempt) {
    // The text differs on every attempt, so there is always a changed part to write to the open
    // streams. One write may not yet show that the peer has gone, hence up to 100 tries, 50 ms
    // apart.
    server.publish(Snapshot("a", std::to_string(attempt)));
    std::this_thread::sleep_for(50ms);
    status = StatusLine(AskForTheStream(server.port()));
  }
  EXPECT_TRUE(status.starts_with("HTTP/1.1 200")) << status;
}

// Neither a prefix of the secret nor the secret with more behind it may match.
TEST(SameSecret, MatchesOnlyTheWholeSecret) {
  const struct {
    const char* given;
    bool same;
  } cases[] = {{"abcdef", true}, {"abcdeF", false}, {"abcde", false}, {"abcdefg", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SameSecret(c.given, "abcdef"), c.same) << c.given;
}

}  // namespace
}  // namespace kvl::test
