// The live station page of [web]: it watches the log from the loop and, when the log, its
// location or the check files change, sums it again and hands the server a new snapshot. The
// server's threads see only those snapshots, never the program's state.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/boundary_shapes.h"
#include "data/qso.h"
#include "data/web_settings.h"
#include "platform/event_loop.h"
#include "platform/http_server.h"
#include "rules/log_check.h"

namespace kvl {

class CheckFileLoader;
class LogSession;
class NoticeQueue;
struct MultiplierChoice;
struct StationSettings;

// What the page shows of the station, read on the loop at each look.
struct StationPageSources {
  LogSession& session;
  const StationSettings& settings;
  const MultiplierChoice& multipliers;
  CheckFileLoader& checkFiles;
  NoticeQueue& notices;  // why the page is off or could not read the log
};

class StationPageService {
 public:
  // The log check as the entry files run it, over the log's QSOs in Seq order; given by the
  // layer that knows the entry files' dating.
  using LogCheckRun = std::function<std::vector<LogFinding>(std::vector<Qso> qsos)>;

  // How often the loop looks whether the log changed: a QSO shows within this and one rebuild.
  static constexpr std::chrono::milliseconds LookEvery{100};

  StationPageService(EventLoop& loop, StationPageSources sources);
  StationPageService(const StationPageService&) = delete;
  StationPageService& operator=(const StationPageService&) = delete;

  // Listens where [web] says; a failure to listen is a notice and opens nothing.
  void start(const WebSettings& web);
  void checkLogWith(LogCheckRun run) { checkLog_ = std::move(run); }
  bool listening() const { return server_ != nullptr; }
  int port() const { return server_ ? server_->port() : 0; }

 private:
  // What decides whether the page must be drawn again.
  struct Fingerprint {
    std::optional<int> lastChange, qsoCount;
    std::string location, call;
    bool checkFilesRead = false;
    bool operator==(const Fingerprint&) const = default;
  };

  Fingerprint look() const;
  void refresh();
  std::shared_ptr<const HttpSnapshot> build(std::vector<Qso> qsos, bool logRead);
  bool readLog(std::vector<Qso>& qsos);

  EventLoop& loop_;
  StationPageSources sources_;
  LogCheckRun checkLog_;
  std::string token_;
  std::optional<BoundaryShapes> shapes_;  // decoded when the page starts, not for a station without one
  std::optional<Fingerprint> shown_;
  std::string unreadNotice_;  // the notice of the last failed read, told once
  std::unique_ptr<HttpServer> server_;
  EventLoop::Watch look_;  // last: no look runs once the rest goes
};

}  // namespace kvl
