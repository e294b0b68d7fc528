// A look costs two indexed queries; only a change reads the whole log, sums it and draws the
// page's parts, all on the loop, before the snapshot goes to the server's threads.
#include "station/station_page_service.h"

#include <algorithm>
#include <tuple>

#include "data/check_file_loader.h"
#include "data/setup_file.h"
#include "pages/contest_summary.h"
#include "pages/station_page.h"
#include "rules/vocabulary.h"
#include "station/log_session.h"
#include "station/notice_queue.h"

namespace kvl {
namespace {

// QSOs read from the log at a time: the same walk F7 makes over a shared log.
constexpr int ReadSlice = 500;

// The page lists the newest QSOs last, whichever position logged them.
void InTimeOrder(std::vector<Qso>& qsos) {
  // The sort is stable, so QSOs of the same date and time keep the order they came in, which is
  // Seq order from readLog. A QSO without a date or time is placed by the default value in its
  // stead.
  std::stable_sort(qsos.begin(), qsos.end(), [](const Qso& a, const Qso& b) {
    const auto key = [](const Qso& qso) {
      const CivilDate date = qso.date.value_or(CivilDate{});
      return std::make_tuple(date.year, date.month, date.day, qso.time.value_or(0));
    };
    return key(a) < key(b);
  });
}

// Copies both texts, so the document owns what it serves and doesn't depend on how long the views'
// storage lives.
HttpDocument Document(std::string_view contentType, std::string_view body) {
  return {std::string(contentType), std::string(body)};
}

}  // namespace

StationPageService::StationPageService(EventLoop& loop, StationPageSources sources) : loop_(loop), sources_(sources) {}

// The token and the shapes are set first because build() uses both, and it dereferences shapes_
// without a test.
void StationPageService::start(const WebSettings& web) {
  token_ = web.token;
  shapes_.emplace();
  auto server =
      std::make_unique<HttpServer>(HttpServerSettings{web.host,
                                                      web.port,
                                                      web.token,
                                                      std::string(StationEventsPath),
                                                      {{"Content-Security-Policy", std::string(StationPagePolicy)},
                                                       {"X-Content-Type-Options", "nosniff"},
                                                       {"Referrer-Policy", "no-referrer"}}});
  // The server starts on a page of no QSOs, so it has a snapshot to serve before the log is first
  // read.
  const Status started = server->start(build({}, false));
  if (!started) {
    sources_.notices.post("The station page is off: " + started.message());
    return;
  }
  // Only a server that started is kept, which is what listening() reports. It must be in place
  // before refresh(), which publishes through it untested.
  server_ = std::move(server);
  look_ = loop_.every(LookEvery, [this] { refresh(); });
  refresh();
}

// A closed log leaves both numbers empty, so opening a log with 0 QSOs still changes the
// fingerprint.
StationPageService::Fingerprint StationPageService::look() const {
  Fingerprint now;
  LogStore& log = sources_.session.log;
  if (log.isOpen()) {
    now.lastChange = log.lastChange();
    now.qsoCount = log.recordCount();
  }
  now.location = sources_.multipliers.HomeLocation;
  now.call = sources_.settings.stationCall;
  now.checkFilesRead = sources_.checkFiles.lists() != nullptr;
  return now;
}

// With shown_ still empty, the first call always builds. The fingerprint is taken before the read,
// so a change that lands during the walk differs at the next look and is drawn then.
void StationPageService::refresh() {
  const Fingerprint now = look();
  if (shown_ == now) return;
  std::vector<Qso> qsos;
  const bool read = readLog(qsos);
  server_->publish(build(std::move(qsos), read));
  shown_ = now;
}

// A closed log gives false without a notice; only a failed slice posts one.
bool StationPageService::readLog(std::vector<Qso>& qsos) {
  LogStore& log = sources_.session.log;
  if (!log.isOpen()) return false;
  LogStore::SeqWalk walk;
  while (!walk.atEnd()) {
    LogStore::QsoList slice = log.nextInSeqOrder(walk, ReadSlice);
    if (!slice.read) {
      const std::string notice = "The station page could not read the log: " + slice.read.message();
      if (notice != unreadNotice_) sources_.notices.post(notice);
      unreadNotice_ = notice;
      return false;
    }
    qsos.insert(qsos.end(), std::make_move_iterator(slice.qsos.begin()), std::make_move_iterator(slice.qsos.end()));
  }
  // After a full read the same failure counts as new, and is told again if it returns.
  unreadNotice_.clear();
  return true;
}

std::shared_ptr<const HttpSnapshot> StationPageService::build(std::vector<Qso> qsos, bool logRead) {
  std::vector<LogFinding> findings;
  const bool checked = logRead && checkLog_;
  // The check runs before the sort because it expects Seq order; it takes its own copy of the
  // QSOs, leaving these for the summary.
  if (checked) findings = checkLog_(qsos);
  InTimeOrder(qsos);
  const ContestSummary summary = SummariseContest(qsos, sources_.multipliers);
  auto snapshot = std::make_shared<HttpSnapshot>();
  // An empty list of findings could mean a clean log or no check at all; `checked` tells the two
  // apart.
  snapshot->parts = StationPageParts({summary, *shapes_, sources_.settings.stationCall, findings, checked});
  snapshot->documents.emplace(StationPagePath,
                              Document("text/html; charset=utf-8",
                                       StationPageDocument(sources_.settings.stationCall, snapshot->parts, token_)));
  snapshot->documents.emplace(StationScriptPath, Document("text/javascript; charset=utf-8", StationPageScript()));
  snapshot->documents.emplace(StationStylePath, Document("text/css; charset=utf-8", StationPageStyle()));
  snapshot->documents.emplace(StationIconPath, Document("image/svg+xml", StationPageIcon()));
  return snapshot;
}

}  // namespace kvl
