// Every change of the log is on disk before it is drawn: arriving QSOs are applied in one
// commit with the number of the last one, then counted, then shown.
#include "console/shared_log_feed.h"

#include <algorithm>

#include "console/main_screen.h"
#include "console/program.h"
#include "data/text.h"
#include "sync/pg_session.h"
#include "sync/position_meeting.h"

namespace kvl {
namespace {

constexpr std::chrono::milliseconds RetryDelay{250};

// Drawn from a callback while a field is read: the field's cursor and colours come back.
void RedrawCounts(Program& p) {
  Screen& s = p.screen;
  const int row = s.cursorRow(), col = s.cursorCol(), fg = s.fg(), bg = s.bg();
  DrawMultiplierBox(p);
  DrawScoreBox(p);
  s.setColors(fg, bg);
  s.moveTo(row, col);
}

// The partial-call search finds a station another position worked as soon as it is logged here.
void TakeInArrivedCalls(Program& p, const std::vector<SharedChange>& arrived) {
  for (const SharedChange& change : arrived) {
    if (change.qso) p.session.calls.add(change.qso->Callsign);
  }
}

bool ApplyPendingMeeting(Program& p);

// Another program reading the log may hold it for a moment: the news is tried again soon,
// and told once however often it fails in a row.
void ApplyArrived(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (!ApplyPendingMeeting(p)) return;
  if (feed.arrived.empty() || !p.log.isOpen()) return;
  if (Status applied = p.log.applyChanges(feed.arrived); !applied) {
    if (!feed.applyFailing) p.notices.post("Shared log: news not stored: " + applied.message());
    feed.applyFailing = true;
    feed.retry = p.loop.after(RetryDelay, [&p] {
      if (p.sharedLog.welcome > 0) ApplyArrived(p);
    });
    return;
  }
  feed.applyFailing = false;
  TakeInArrivedCalls(p, feed.arrived);
  // This position's own changes come back from the server too; they change nothing here.
  const int own = feed.settings->position;
  const bool othersChanged = std::any_of(feed.arrived.begin(), feed.arrived.end(),
                                         [own](const SharedChange& change) { return change.position != own; });
  feed.arrived.clear();
  if (!othersChanged) return;
  if (Status counted = p.session.recount(p.multipliers); !counted) {
    p.notices.post("Shared log: " + counted.message());
  }
  RedrawCounts(p);
}

void CountWaiting(Program& p) { p.sharedLog.waiting = p.log.waitingCount().value_or(p.sharedLog.waiting); }

// Told once when the server is lost, refused or back, as a notice that never waits for a key.
void TellStateChange(Program& p, const SharedLogNews& news) {
  SharedLogFeed& feed = p.sharedLog;
  if (news.state == feed.told || news.state == ServerState::Connecting) return;
  feed.told = news.state;
  const std::string server = "Shared log " + feed.serverName;
  switch (news.state) {
    case ServerState::Connected:
      p.notices.post(server + " connected");
      break;
    case ServerState::Unreachable:
      p.notices.post(server + " unreachable, logging on: " + news.reason);
      break;
    case ServerState::Refused:
      p.notices.post(server + " not used: " + news.reason);
      break;
    case ServerState::Connecting:
      break;
  }
}

// The position's stamp (the local clock and the GMT offset) against the server's UTC.
void CompareClocks(Program& p, std::int64_t serverUtc) {
  const LocalTime now = p.clock.now();
  const int hours = ((now.hour + p.settings.gmtOffset) % 24 + 24) % 24;
  const std::string told = ClockDifference(hours * 3600 + now.minute * 60 + now.second, serverUtc);
  if (!told.empty()) p.notices.post(told);
}

// Kept until the log may change (as the news is): the changes that arrived before it belong
// to the log met before, and a later meeting keeps an earlier one's start over.
void KeepMeeting(Program& p, ServerMeeting meeting) {
  SharedLogFeed& feed = p.sharedLog;
  if (meeting.startOver) feed.arrived.clear();
  meeting.startOver = meeting.startOver || (feed.pendingMeeting && feed.pendingMeeting->startOver);
  feed.pendingMeeting = std::move(meeting);
}

// Before any change after the connect is applied: see position_meeting. False while the
// meeting could not be stored; the news waits behind it.
bool ApplyPendingMeeting(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (!feed.pendingMeeting || !p.log.isOpen()) return !feed.pendingMeeting;
  const ServerMeeting meeting = *feed.pendingMeeting;
  const MeetingOutcome outcome = TakeServerMeeting(p.log, meeting);
  if (!outcome.status) {
    if (!feed.applyFailing) p.notices.post("Shared log: " + outcome.status.message());
    feed.applyFailing = true;
    feed.retry = p.loop.after(RetryDelay, [&p] {
      if (p.sharedLog.welcome > 0) ApplyArrived(p);
    });
    return false;
  }
  feed.pendingMeeting.reset();
  if (!feed.met) feed.metAt = meeting.serverUtc;
  feed.met = true;
  if (outcome.startedOver) {
    p.notices.post("Shared log: the server's log is not the one this position knew; sending this position's QSOs "
                   "again and taking every change from the start");
  }
  if (outcome.takenBack > 0) {
    p.notices.post("Shared log: " + std::to_string(outcome.takenBack) +
                   " QSOs of this position this KVL.MDB lacked taken back from the server");
    if (Status counted = p.session.recount(p.multipliers); !counted) p.notices.post("Shared log: " + counted.message());
    RedrawCounts(p);
  }
  if (meeting.highestOwnSeq > p.totals.LastSeq) p.totals.LastSeq = static_cast<std::int16_t>(meeting.highestOwnSeq);
  if (meeting.claim.outcome == ClaimOutcome::TakenOver) {
    p.notices.post("Shared log: position " + std::to_string(feed.settings->position) + " taken over from " +
                   meeting.claim.other.host + ", silent for " + std::to_string(meeting.claim.other.silentSeconds / 60) +
                   " min");
  }
  CompareClocks(p, meeting.serverUtc);
  return true;
}

// Told at both computers when a second one claims this position; a refusal from before this
// run's connect was told then.
void TellRefusedClaim(Program& p, const SharedLogNews& news) {
  SharedLogFeed& feed = p.sharedLog;
  if (news.refusedAt <= feed.refusalTold || news.refusedAt < feed.metAt) return;
  feed.refusalTold = news.refusedAt;
  p.notices.post("Shared log: " + news.refusedHost + " was refused position " +
                 std::to_string(feed.settings->position) + ", which this computer holds");
}

// While the server has not been met, this position's Seq may repeat one it gave before its
// KVL.MDB was put back.
void TellUnchecked(Program& p, const SharedLogNews& news) {
  SharedLogFeed& feed = p.sharedLog;
  if (feed.met || feed.uncheckedTold || news.state != ServerState::Unreachable) return;
  feed.uncheckedTold = true;
  p.notices.post("Shared log: server not reached, so this position's Seq numbers are not checked against it");
}

void TakeNews(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  SharedLogNews news = feed.link->takeNews();
  if (news.meeting) KeepMeeting(p, std::move(*news.meeting));
  TellRefusedClaim(p, news);
  TellUnchecked(p, news);
  feed.positions = news.positions;
  feed.positionsRead = news.positionsRead;
  // One that stays on the list after a failure here is sent again, which the server takes once.
  if (!news.sent.empty()) (void)p.log.markSent(news.sent);
  for (SharedChange& change : news.arrived) feed.arrived.push_back(std::move(change));
  TellStateChange(p, news);
  feed.state = news.state;
  feed.reason = news.reason;
  feed.lastNews = news.lastNews;
  CountWaiting(p);
  if (feed.welcome > 0) ApplyArrived(p);
}

// A log of another position would give that position's numbers again, or claim QSOs it
// cannot change: sharing waits until KVL.INI and the log agree.
bool PositionsAgree(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  const std::optional<int> logged = p.log.positionOfLog();
  if (!logged || *logged == feed.settings->position) return true;
  if (!feed.positionConflictTold) {
    feed.positionConflictTold = true;
    p.notices.post("Shared log off: " + p.settings.dataPath + "KVL.MDB holds the QSOs of position " +
                   std::to_string(*logged) + ", KVL.INI names position " + std::to_string(feed.settings->position));
  }
  return false;
}

void StartLink(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (!PositionsAgree(p)) return;
  const std::optional<std::int64_t> lastApplied = p.log.lastAppliedChange();
  const std::optional<std::string> logId = p.log.logIdentity();
  const std::optional<std::string> serverId = p.log.serverOfChanges();
  const std::optional<std::string> replaces = p.log.replacedLog();
  const std::optional<std::string> lastSent = p.log.lastSentQso();
  if (!lastApplied || !logId || !serverId || !replaces || !lastSent) return;
  feed.link = std::make_unique<SharedLogLink>(feed.settings->url, feed.settings->position, *lastApplied, p.loop,
                                              [&p] { TakeNews(p); },
                                              PositionIdentity{*logId, *replaces, {}, *serverId, *lastSent});
}

// The others' panels show this position's last QSO's band and mode.
void TellActivity(Program& p, const std::vector<SharedChange>& waiting) {
  for (auto change = waiting.rbegin(); change != waiting.rend(); ++change) {
    if (!change->qso) continue;
    p.sharedLog.link->tellActivity(TrimLeft(TrimRight(change->qso->Band)), TrimRight(change->qso->Mode));
    return;
  }
}

}  // namespace

void StartSharedLog(Program& p, const SharedLogSettings& settings) {
  p.sharedLog.settings = settings;
  p.sharedLog.serverName = ServerName(settings.url);
  p.panel.showSharedLog(p.sharedLog);
  (void)p.log.shareAs(settings.position);
}

void SendWaitingChanges(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (!feed.settings || !p.log.isOpen()) return;
  if (!feed.link) StartLink(p);
  if (!feed.link) return;
  // A field set up with nothing to send costs one count, not a read of the list.
  if (p.log.waitingCount().value_or(0) == 0) {
    feed.waiting = 0;
    return;
  }
  std::optional<std::vector<SharedChange>> waiting = p.log.waitingChanges();
  if (!waiting) return;
  feed.waiting = static_cast<int>(waiting->size());
  TellActivity(p, *waiting);
  if (!waiting->empty()) feed.link->send(std::move(*waiting));
}

SharedNewsWelcome::SharedNewsWelcome(Program& p) : p_(p) {
  if (!p_.sharedLog.settings) return;
  ++p_.sharedLog.welcome;
  SendWaitingChanges(p_);
  ApplyArrived(p_);
}

SharedNewsWelcome::~SharedNewsWelcome() {
  if (p_.sharedLog.settings) --p_.sharedLog.welcome;
}

}  // namespace kvl
