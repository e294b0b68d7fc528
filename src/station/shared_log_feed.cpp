// Every change of the log is on disk before it is drawn: arriving QSOs are applied in one
// commit with the number of the last one, then counted, then shown.
#include "station/shared_log_feed.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "data/qso_text.h"
#include "data/text.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "station/open_log.h"
#include "station/program.h"
#include "sync/pg_session.h"
#include "sync/position_meeting.h"
#include "ui/message_fit.h"

namespace kvl {
namespace {

constexpr std::chrono::milliseconds RetryDelay{250};
// A slice is applied well within a frame, its commit included: one that took longer than
// this is halved, one that took less than half of it doubled.
constexpr std::chrono::microseconds SliceTime{2000};
constexpr std::size_t LargestSlice = 400;

// Drawn from a callback while a field is read: the field's cursor and colours come back.
void RedrawCounts(Program& p) {
  Screen& s = p.screen;
  const int row = s.cursorRow(), col = s.cursorCol(), fg = s.fg(), bg = s.bg();
  DrawMultiplierBox(p);
  DrawScoreBox(p);
  s.setColors(fg, bg);
  s.moveTo(row, col);
}

// Each QSO that arrived, went or changed moves the totals by itself, so a catch-up of a
// whole station's log never counts the log again.
bool CountApplied(Program& p, const std::vector<AppliedChange>& applied) {
  ContestTotals& t = p.totals;
  for (const AppliedChange& change : applied) {
    if (const std::optional<Qso>& gone = change.before) {
      t.UncountQso(ModeIndex(gone->mode), BandIndex(gone->band), gone->location, p.multipliers);
      if (t.QsoCount > 0) --t.QsoCount;
    }
    if (const std::optional<Qso>& come = change.after) {
      t.CountQso(ModeIndex(come->mode), BandIndex(come->band), come->location, p.multipliers);
      if (t.QsoCount < std::numeric_limits<decltype(t.QsoCount)>::max()) ++t.QsoCount;
    }
  }
  t.ComputeScore();
  return !applied.empty();
}

// KVL.DAT is a cache that every start checks against the log: it is written once a catch-up
// is over, not for each slice of it.
void CatchUpDone(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  std::deque<SharedChange>().swap(feed.arrived);  // a catch-up's worth of memory goes back
  feed.readThroughStored = true;
  if (!feed.totalsUnsaved) return;
  feed.totalsUnsaved = false;
  if (Status written = p.totalsFile.writeAll(p.totals.snapshot()); !written) {
    p.notices.post("Shared log: " + written.message());
  }
}

// The partial-call search finds a station another position worked as soon as it is logged here.
void TakeInArrivedCalls(Program& p, const std::vector<SharedChange>& arrived) {
  for (const SharedChange& change : arrived) {
    if (change.qso) p.session.calls.add(CallText(change.qso->call));
  }
}

bool ApplyPendingMeeting(Program& p);

// One slice of what arrived at a time, each its own commit, and the loop between them: a
// key typed during a catch-up of thousands waits for one slice at most. Another program
// reading the log may hold it for a moment: the news is tried again soon, and told once
// however often it fails in a row.
void ApplyArrived(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (!ApplyPendingMeeting(p)) return;
  const std::size_t left = feed.arrived.size();
  if ((left == 0 && feed.readThroughStored) || !p.log.isOpen()) return;
  const std::size_t count = std::min(left, feed.sliceSize);
  const bool last = count == left;
  const auto sliceEnd = feed.arrived.begin() + static_cast<std::ptrdiff_t>(count);
  const std::vector<SharedChange> slice(feed.arrived.begin(), sliceEnd);
  std::vector<AppliedChange> applied;
  const auto start = std::chrono::steady_clock::now();
  Status stored = p.log.applyChanges(slice, last ? feed.readThrough : 0, &applied);
  const auto took = std::chrono::steady_clock::now() - start;
  if (took > SliceTime) feed.sliceSize = std::max<std::size_t>(1, feed.sliceSize / 2);
  if (took < SliceTime / 2 && count == feed.sliceSize) feed.sliceSize = std::min(LargestSlice, feed.sliceSize * 2);
  if (!stored) {
    if (!feed.applyFailing) p.notices.post("Shared log: news not stored: " + stored.message());
    feed.applyFailing = true;
    feed.retry = p.loop.after(RetryDelay, [&p] { p.sharedLog.arrivedDue = true; });
    return;
  }
  feed.applyFailing = false;
  feed.arrived.erase(feed.arrived.begin(), feed.arrived.begin() + static_cast<std::ptrdiff_t>(count));
  TakeInArrivedCalls(p, slice);
  // This position's own changes come back from the server too; they change nothing here.
  const bool changed = CountApplied(p, applied);
  if (changed) {
    feed.totalsUnsaved = true;
    RedrawCounts(p);
  }
  // The copy follows each slice (the requests of a catch-up coalesce), and takes the cursor
  // with the last, so a log put back from it asks the server for little again.
  if (changed || last) BringBackupUpToDate(p);
  if (last) {
    CatchUpDone(p);
    return;
  }
  feed.nextSlice = p.loop.after(std::chrono::milliseconds(0), [&p] { p.sharedLog.arrivedDue = true; });
}

void CountWaiting(Program& p) { p.sharedLog.waiting = p.log.waitingCount().value_or(p.sharedLog.waiting); }

// The reason is the part the operator acts on: the server's name (on the panel too) gives
// way to it, and a reason longer than the row is cut at a word.
std::string WithReason(const std::string& server, const std::string& what, const std::string& reason) {
  const std::string named = "Shared log " + server + " " + what + ": ";
  if (named.size() + reason.size() <= MessageLineWidth) return named + reason;
  return FitMessage("Shared log " + what + ": ", reason, MessageLineWidth);
}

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
      p.notices.post(WithReason(feed.serverName, "unreachable, logging on", news.reason));
      break;
    case ServerState::Refused:
      p.notices.post(WithReason(feed.serverName, "not used", news.reason));
      break;
    case ServerState::Connecting:
      break;
  }
}

// A row no position of this program could have sent is named once, by its change number;
// the rest of a flood of them is counted on the panel only.
void TellRefused(Program& p, const std::vector<RefusedRow>& refused) {
  if (refused.empty()) return;
  SharedLogFeed& feed = p.sharedLog;
  feed.refusedRows += static_cast<int>(refused.size());
  const RefusedRow& first = refused.front();
  std::string more = refused.size() > 1 ? " (and " + std::to_string(refused.size() - 1) + " more)" : "";
  p.notices.post(
      FitMessage("Shared log: server change " + std::to_string(first.number) + more + " skipped: ", first.fault));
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
  if (meeting.startOver) {
    // The numbers read so far are the other log's: the cursor starts again from the first.
    feed.arrived.clear();
    feed.readThrough = 0;
    feed.readThroughStored = true;
  }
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
    feed.retry = p.loop.after(RetryDelay, [&p] { p.sharedLog.arrivedDue = true; });
    return false;
  }
  feed.pendingMeeting.reset();
  if (!feed.met) feed.metAt = meeting.serverUtc;
  feed.met = true;
  if (outcome.startedOver) {
    p.notices.post(
        "Shared log: the server's log is not the one this position knew; sending this position's QSOs "
        "again and taking every change from the start");
  }
  if (outcome.startedOver || outcome.takenBack > 0) BringBackupUpToDate(p);
  if (outcome.takenBack > 0) {
    p.notices.post("Shared log: " + std::to_string(outcome.takenBack) +
                   " QSOs of this position brought up to date from the server");
    if (Status counted = p.session.recount(p.multipliers); !counted) p.notices.post("Shared log: " + counted.message());
    RedrawCounts(p);
  }
  if (meeting.highestOwnSeq > p.totals.LastSeq) p.totals.LastSeq = meeting.highestOwnSeq;
  if (meeting.claim.outcome == ClaimOutcome::TakenOver) {
    p.notices.post("Shared log: position " + std::to_string(feed.settings->position) + " taken over from " +
                   meeting.claim.other.host + ", silent for " + std::to_string(meeting.claim.other.silentSeconds / 60) +
                   " min");
  }
  CompareClocks(p, meeting.serverUtc);
  // This position's QSOs go to the server again now, not at the operator's next key.
  if (outcome.startedOver) SendWaitingChanges(p);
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
  if (news.readThrough > feed.readThrough) {
    feed.readThrough = news.readThrough;
    feed.readThroughStored = false;
  }
  TellRefused(p, news.refused);
  TellStateChange(p, news);
  feed.state = news.state;
  feed.reason = news.reason;
  feed.lastNews = news.lastNews;
  CountWaiting(p);
  feed.linkStateDue = true;
  feed.arrivedDue = true;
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
  feed.link = std::make_unique<SharedLogLink>(
      feed.settings->url, feed.settings->position, *lastApplied, p.loop, [&p] { TakeNews(p); },
      PositionIdentity{*logId, *replaces, {}, *serverId, *lastSent});
}

// The others' panels show this position's last QSO's band and mode.
void TellActivity(Program& p, const std::vector<SharedChange>& waiting) {
  for (auto change = waiting.rbegin(); change != waiting.rend(); ++change) {
    if (!change->qso) continue;
    p.sharedLog.link->tellActivity(TrimLeft(BandText(change->qso->band)), TrimRight(ModeText(change->qso->mode)));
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

void TakeSharedNews(Program& p) {
  SharedLogFeed& feed = p.sharedLog;
  if (feed.welcome == 0) return;
  if (std::exchange(feed.linkStateDue, false)) DrawLinkState(p);
  if (std::exchange(feed.arrivedDue, false)) ApplyArrived(p);
}

// News that came while no such wait was open is the start's to apply; its link state is drawn
// with the next.
SharedNewsWelcome::SharedNewsWelcome(Program& p) : p_(p) {
  if (!p_.sharedLog.settings) return;
  ++p_.sharedLog.welcome;
  p_.sharedLog.linkStateDue = false;
  p_.sharedLog.arrivedDue = false;
  SendWaitingChanges(p_);
  ApplyArrived(p_);
}

SharedNewsWelcome::~SharedNewsWelcome() {
  if (p_.sharedLog.settings) --p_.sharedLog.welcome;
}

}  // namespace kvl
