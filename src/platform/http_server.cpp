// Every request passes the token first, then finds its path among the snapshot's documents
// or the event stream; anything else is 404, and nothing but GET is taken. No client holds more
// than its share: the streams are capped and a request that does not come in time is dropped.
#include "platform/http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/worker.h"

namespace kvl {
namespace {

// One thread per open connection. The streams can hold at most a quarter of them, so the
// pages are answered whoever holds the rest for a while.
constexpr std::size_t ThreadCount = 4 * EventStreamLimit;
// A connection that does not finish its request, or sends no next one, frees its thread this
// soon; a page's own requests come at once.
constexpr auto RequestReadTimeout = std::chrono::seconds(2);
constexpr time_t KeepAliveSeconds = 2;
constexpr std::size_t RequestsPerConnection = 8;
constexpr std::string_view StreamRetryAfterSeconds = "5";
// A stream that sent nothing this long sends a comment, so a viewer gone away frees its thread.
constexpr auto KeepAliveEvery = std::chrono::seconds(10);
constexpr auto StartWithin = std::chrono::seconds(2);
constexpr std::size_t RequestBodyLimit = 1024;
// How soon a dropped stream tries again.
constexpr std::string_view RetryLine = "retry: 1000\n\n";

struct Published {
  std::mutex mutex;
  std::condition_variable changed;
  std::shared_ptr<const HttpSnapshot> snapshot;
  std::uint64_t version = 0;
  bool stopping = false;
};

// Server-sent events end a line at CR or LF, so each line of a part is a data line of its own.
std::string PartEvent(const std::string& id, const std::string& text) {
  std::string event = "event: part\ndata: " + id + '\n';
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    event += "data: " + text.substr(start, end == std::string::npos ? std::string::npos : end - start) + '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return event + '\n';
}

// One of the EventStreamLimit places of an open stream, given back when the stream ends.
class StreamPlace {
 public:
  static std::shared_ptr<StreamPlace> Take(std::atomic<std::size_t>& open) {
    std::size_t now = open.load();
    do {
      if (now >= EventStreamLimit) return nullptr;
    } while (!open.compare_exchange_weak(now, now + 1));
    return std::shared_ptr<StreamPlace>(new StreamPlace(open));
  }
  ~StreamPlace() { --open_; }
  StreamPlace(const StreamPlace&) = delete;
  StreamPlace& operator=(const StreamPlace&) = delete;

 private:
  explicit StreamPlace(std::atomic<std::size_t>& open) : open_(open) {}
  std::atomic<std::size_t>& open_;
};

class EventStream {
 public:
  EventStream(std::shared_ptr<Published> published, std::shared_ptr<StreamPlace> place)
      : published_(std::move(published)), place_(std::move(place)) {}

  // One step of cpp-httplib's chunked provider: waits for a newer snapshot and sends what
  // changed; false drops the connection.
  bool operator()(std::size_t, httplib::DataSink& sink) {
    if (!greeted_) {
      greeted_ = true;
      if (!sink.write(RetryLine.data(), RetryLine.size())) return false;
    }
    std::shared_ptr<const HttpSnapshot> snapshot;
    {
      std::unique_lock lock(published_->mutex);
      published_->changed.wait_for(lock, KeepAliveEvery,
                                   [&] { return published_->stopping || published_->version != version_; });
      if (published_->stopping) {
        sink.done();
        return true;
      }
      if (published_->version == version_) return sink.write(": still here\n\n", 14);
      snapshot = published_->snapshot;
      version_ = published_->version;
    }
    std::string events;
    for (const auto& [id, text] : snapshot->parts) {
      std::string& before = sent_[id];
      if (before == text) continue;
      events += PartEvent(id, text);
      before = text;
    }
    return events.empty() || sink.write(events.data(), events.size());
  }

 private:
  std::shared_ptr<Published> published_;
  std::shared_ptr<StreamPlace> place_;  // shared: cpp-httplib copies the provider
  std::map<std::string, std::string> sent_;
  std::uint64_t version_ = 0;
  bool greeted_ = false;
};

void Answer(httplib::Response& response, int status, std::string_view text) {
  response.status = status;
  response.set_content(std::string(text), "text/plain; charset=utf-8");
}

}  // namespace

bool SameSecret(const std::string& given, const std::string& expected) {
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char against = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned char>(against ^ expected[i]);
  }
  return difference == 0;
}

struct HttpServer::Impl {
  explicit Impl(HttpServerSettings settings) : settings(std::move(settings)) {}

  ~Impl() {
    {
      const std::lock_guard lock(published->mutex);
      published->stopping = true;
    }
    published->changed.notify_all();
    // A stop asked before the listening loop runs is lost, so it is asked until the loop ended.
    while (listening.running() && !ended) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void handle(const httplib::Request& request, httplib::Response& response) const {
    if (!settings.token.empty() && !SameSecret(request.get_param_value("token"), settings.token)) {
      Answer(response, 403, "Forbidden: this page needs its token\n");
      return;
    }
    if (request.path == settings.eventPath) {
      openStream(response);
      return;
    }
    std::shared_ptr<const HttpSnapshot> snapshot;
    {
      const std::lock_guard lock(published->mutex);
      snapshot = published->snapshot;
    }
    const auto found = snapshot->documents.find(request.path);
    if (found == snapshot->documents.end()) {
      Answer(response, 404, "Not found\n");
      return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(found->second.body, found->second.contentType.c_str());
  }

  void openStream(httplib::Response& response) const {
    std::shared_ptr<StreamPlace> place = StreamPlace::Take(openStreams);
    if (!place) {
      response.set_header("Retry-After", std::string(StreamRetryAfterSeconds));
      Answer(response, 503, "Too many viewers: ask again later\n");
      return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_chunked_content_provider("text/event-stream", EventStream(published, std::move(place)));
  }

  HttpServerSettings settings;
  std::shared_ptr<Published> published = std::make_shared<Published>();
  mutable std::atomic<std::size_t> openStreams = 0;
  httplib::Server server;
  int boundPort = 0;
  std::atomic<bool> ended = false;
  Worker listening;  // last: stopped before what it serves goes
};

HttpServer::HttpServer(HttpServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpServer::~HttpServer() = default;

Status HttpServer::start(std::shared_ptr<const HttpSnapshot> first) {
  publish(std::move(first));
  Impl& impl = *impl_;
  httplib::Headers headers;
  for (const auto& [name, value] : impl.settings.headers) headers.emplace(name, value);
  impl.server.set_default_headers(headers);
  // cpp-httplib's own options add SO_REUSEPORT, under which a second program could take the
  // same port and half the viewers; an address another holds must be a failure.
  impl.server.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  impl.server.new_task_queue = [] { return new httplib::ThreadPool(ThreadCount); };
  impl.server.set_read_timeout(RequestReadTimeout);
  impl.server.set_keep_alive_timeout(KeepAliveSeconds);
  impl.server.set_keep_alive_max_count(RequestsPerConnection);
  // A GET carries no body; anything bigger is no request of this page's.
  impl.server.set_payload_max_length(RequestBodyLimit);
  const auto handle = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.handle(request, response);
  };
  const auto refuse = [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Allow", "GET");
    Answer(response, 405, "This page is read-only\n");
  };
  // cpp-httplib would answer HEAD from the GET routes; the page takes GET alone.
  impl.server.set_pre_routing_handler([refuse](const httplib::Request& request, httplib::Response& response) {
    if (request.method != "HEAD") return httplib::Server::HandlerResponse::Unhandled;
    refuse(request, response);
    return httplib::Server::HandlerResponse::Handled;
  });
  impl.server.Get(".*", handle);
  impl.server.Post(".*", refuse);
  impl.server.Put(".*", refuse);
  impl.server.Patch(".*", refuse);
  impl.server.Delete(".*", refuse);
  impl.server.Options(".*", refuse);
  const std::string where = impl.settings.host + " port " + std::to_string(impl.settings.port);
  if (impl.settings.port == 0) {
    impl.boundPort = impl.server.bind_to_any_port(impl.settings.host);
    if (impl.boundPort < 0) return Status::Failure(Status::Code::Refused, "cannot listen on " + impl.settings.host);
  } else if (!impl.server.bind_to_port(impl.settings.host, impl.settings.port)) {
    return Status::Failure(Status::Code::Busy, "cannot listen on " + where + ": in use or not this computer's");
  } else {
    impl.boundPort = impl.settings.port;
  }
  impl.listening = Worker("kvl-web", [&impl](std::stop_token) {
    impl.server.listen_after_bind();
    impl.ended = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + StartWithin;
  while (!impl.server.is_running() && !impl.ended && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Status::Ok();
}

int HttpServer::port() const { return impl_->boundPort; }

void HttpServer::publish(std::shared_ptr<const HttpSnapshot> snapshot) {
  {
    const std::lock_guard lock(impl_->published->mutex);
    impl_->published->snapshot = std::move(snapshot);
    ++impl_->published->version;
  }
  impl_->published->changed.notify_all();
}

}  // namespace kvl
