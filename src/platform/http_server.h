// A read-only HTTP server on threads of its own (cpp-httplib): it answers from the snapshot
// its owner last published and never reads the program's state, so the loop hands it a new
// immutable snapshot whenever what it shows has changed.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace kvl {

struct HttpDocument {
  std::string contentType;
  std::string body;
};

// Everything one moment of the program shows: the documents by path, and the named parts an
// event stream sends again whenever one changes.
struct HttpSnapshot {
  std::map<std::string, HttpDocument, std::less<>> documents;
  std::vector<std::pair<std::string, std::string>> parts;  // id, text
};

// How many event streams are open at once; one more is answered 503 and its page asks again
// later, so the streams never take every thread from the pages.
constexpr std::size_t EventStreamLimit = 8;

struct HttpServerSettings {
  std::string host;                                          // a numeric address
  int port = 0;                                              // 0: any free port, which port() then tells
  std::string token;                                         // asked of every request as ?token= when not empty
  std::string eventPath;                                     // the server-sent events of the parts
  std::vector<std::pair<std::string, std::string>> headers;  // added to every response
};

class HttpServer {
 public:
  explicit HttpServer(HttpServerSettings settings);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the address and starts answering; a refused or busy address is a failure and opens
  // nothing.
  Status start(std::shared_ptr<const HttpSnapshot> first);
  int port() const;
  // Every later request, and every open event stream, takes this one; a stream sends the parts
  // that differ from what it sent before.
  void publish(std::shared_ptr<const HttpSnapshot> snapshot);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when `given` is `expected`, in a time that depends on `expected`'s length alone, so
// that no timing of the answers tells how much of a guess was right.
bool SameSecret(const std::string& given, const std::string& expected);

}  // namespace kvl
