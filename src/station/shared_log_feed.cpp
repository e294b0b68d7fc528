// Every change of the log is on disk before it is drawn: arriving QSOs are applied in one
// commit with the number of the last one, then counted, then shown.
#include "station/shared_log_feed.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "data/qso_text.h"
#include "data/text.h"
#include "platform/clock.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "station/open_log.h"
#include "station/station.h"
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
void RedrawCounts(Station& station) {
  Screen& s = station.screen;
  const int row = s.cursorRow(), col = s.cursorCol(), fg = s.fg(), bg = s.bg();
  DrawMultiplierBox(station);
  DrawScoreBox(station);
  s.setColors(fg, bg);
  s.moveTo(row, col);
}

// Each QSO that arrived, went or changed moves the totals by itself, so a catch-up of a
// whole station's log never counts the log again.
bool CountApplied(Station& station, const std::vector<AppliedChange>& applied) {
  ContestTotals& t = station.session.totals;
  for (const AppliedChange& change : applied) {
    if (const std::optional<Qso>& gone = change.before) {
      t.UncountQso(ModeIndex(gone->mode), BandIndex(gone->band), gone->location, station.multipliers);
      if (t.QsoCount > 0) --t.QsoCount;
    }
    if (const std::optional<Qso>& come = change.after) {
      t.CountQso(ModeIndex(come->mode), BandIndex(come->band), come->location, station.multipliers);
      if (t.QsoCount < std::numeric_limits<decltype(t.QsoCount)>::max()) ++t.QsoCount;
    }
  }
  t.ComputeScore();
  return !applied.empty();
}

// KVL.DAT is a cache that every start checks against the log: it is written once a catch-up
// is over, not for each slice of it.
void CatchUpDone(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  std::deque<SharedChange>().swap(feed.arrived);  // a catch-up's worth of memory goes back
  feed.readThroughStored = true;
  if (!feed.totalsUnsaved) return;
  feed.totalsUnsaved = false;
  if (Status written = station.session.totalsFile.writeAll(station.session.totals.snapshot()); !written) {
    station.notices.post("Shared log: " + written.message());
  }
}

// The partial-call search finds a station another position worked as soon as it is logged here.
void TakeInArrivedCalls(Station& station, const std::vector<SharedChange>& arrived) {
  for (const SharedChange& change : arrived) {
    if (change.qso) station.session.calls.add(CallText(change.qso->call));
  }
}

bool ApplyPendingMeeting(Station& station);

// One slice of what arrived at a time, each its own commit, and the loop between them: a
// key typed during a catch-up of thousands waits for one slice at most. Another program
// reading the log may hold it for a moment: the news is tried again soon, and told once
// however often it fails in a row.
void ApplyArrived(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  if (!ApplyPendingMeeting(station)) return;
  const std::size_t left = feed.arrived.size();
  if ((left == 0 && feed.readThroughStored) || !station.session.log.isOpen()) return;
  const std::size_t count = std::min(left, feed.sliceSize);
  const bool last = count == left;
  const auto sliceEnd = feed.arrived.begin() + static_cast<std::ptrdiff_t>(count);
  const std::vector<SharedChange> slice(feed.arrived.begin(), sliceEnd);
  std::vector<AppliedChange> applied;
  const auto start = std::chrono::steady_clock::now();
  Status stored = station.session.log.applyChanges(slice, last ? feed.readThrough : 0, &applied);
  const auto took = std::chrono::steady_clock::now() - start;
  if (took > SliceTime) feed.sliceSize = std::max<std::size_t>(1, feed.sliceSize / 2);
  if (took < SliceTime / 2 && count == feed.sliceSize) feed.sliceSize = std::min(LargestSlice, feed.sliceSize * 2);
  if (!stored) {
    if (!feed.applyFailing) station.notices.post("Shared log: news not stored: " + stored.message());
    feed.applyFailing = true;
    feed.retry = station.loop.after(RetryDelay, [&station] { station.sharedLog.arrivedDue = true; });
    return;
  }
  feed.applyFailing = false;
  feed.arrived.erase(feed.arrived.begin(), feed.arrived.begin() + static_cast<std::ptrdiff_t>(count));
  TakeInArrivedCalls(station, slice);
  // This position's own changes come back from the server too; they change nothing here.
  const bool changed = CountApplied(station, applied);
  if (changed) {
    feed.totalsUnsaved = true;
    RedrawCounts(station);
  }
  // The copy follows each slice (the requests of a catch-up coalesce), and takes the cursor
  // with the last, so a log put back from it asks the server for little again.
  if (changed || last) BringBackupUpToDate(station.session, station.backup, station.dataLocation());
  if (last) {
    CatchUpDone(station);
    return;
  }
  feed.nextSlice =
      station.loop.after(std::chrono::milliseconds(0), [&station] { station.sharedLog.arrivedDue = true; });
}

void CountWaiting(Station& station) {
  station.sharedLog.waiting = station.session.log.waitingCount().value_or(station.sharedLog.waiting);
}

// The reason is the part the operator acts on: the server's name (on the panel too) gives
// way to it, and a reason longer than the row is cut at a word.
std::string WithReason(const std::string& server, const std::string& what, const std::string& reason) {
  const std::string named = "Shared log " + server + " " + what + ": ";
  if (named.size() + reason.size() <= MessageLineWidth) return named + reason;
  return FitMessage("Shared log " + what + ": ", reason, MessageLineWidth);
}

// Told once when the server is lost, refused or back, as a notice that never waits for a key.
void TellStateChange(Station& station, const SharedLogNews& news) {
  SharedLogFeed& feed = station.sharedLog;
  if (news.state == feed.told || news.state == ServerState::Connecting) return;
  feed.told = news.state;
  const std::string server = "Shared log " + feed.serverName;
  switch (news.state) {
    case ServerState::Connected:
      station.notices.post(server + " connected");
      break;
    case ServerState::Unreachable:
      station.notices.post(WithReason(feed.serverName, "unreachable, logging on", news.reason));
      break;
    case ServerState::Refused:
      station.notices.post(WithReason(feed.serverName, "not used", news.reason));
      break;
    case ServerState::Connecting:
      break;
  }
}

// A row no position of this program could have sent is named once, by its change number;
// the rest of a flood of them is counted on the panel only.
void TellRefused(Station& station, const std::vector<RefusedRow>& refused) {
  if (refused.empty()) return;
  SharedLogFeed& feed = station.sharedLog;
  feed.refusedRows += static_cast<int>(refused.size());
  const RefusedRow& first = refused.front();
  std::string more = refused.size() > 1 ? " (and " + std::to_string(refused.size() - 1) + " more)" : "";
  station.notices.post(
      FitMessage("Shared log: server change " + std::to_string(first.number) + more + " skipped: ", first.fault));
}

// The position's stamp (the local clock and the GMT offset) against the server's UTC.
void CompareClocks(Station& station, std::int64_t serverUtc) {
  const LocalTime now = station.clock.now();
  const int hours = ((now.hour + station.settings.gmtOffset) % 24 + 24) % 24;
  const std::string told = ClockDifference(hours * 3600 + now.minute * 60 + now.second, serverUtc);
  if (!told.empty()) station.notices.post(told);
}

// Kept until the log may change (as the news is): the changes that arrived before it belong
// to the log met before, and a later meeting keeps an earlier one's start over.
void KeepMeeting(Station& station, ServerMeeting meeting) {
  SharedLogFeed& feed = station.sharedLog;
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
bool ApplyPendingMeeting(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  if (!feed.pendingMeeting || !station.session.log.isOpen()) return !feed.pendingMeeting;
  const ServerMeeting meeting = *feed.pendingMeeting;
  const MeetingOutcome outcome = TakeServerMeeting(station.session.log, meeting);
  if (!outcome.status) {
    if (!feed.applyFailing) station.notices.post("Shared log: " + outcome.status.message());
    feed.applyFailing = true;
    feed.retry = station.loop.after(RetryDelay, [&station] { station.sharedLog.arrivedDue = true; });
    return false;
  }
  feed.pendingMeeting.reset();
  if (!feed.met) feed.metAt = meeting.serverUtc;
  feed.met = true;
  if (outcome.startedOver) {
    station.notices.post(
        "Shared log: the server's log is not the one this position knew; sending this position's QSOs "
        "again and taking every change from the start");
  }
  if (outcome.startedOver || outcome.takenBack > 0)
    BringBackupUpToDate(station.session, station.backup, station.dataLocation());
  if (outcome.takenBack > 0) {
    station.notices.post("Shared log: " + std::to_string(outcome.takenBack) +
                         " QSOs of this position brought up to date from the server");
    if (Status counted = station.session.recount(station.multipliers); !counted)
      station.notices.post("Shared log: " + counted.message());
    RedrawCounts(station);
  }
  if (meeting.highestOwnSeq > station.session.totals.LastSeq) station.session.totals.LastSeq = meeting.highestOwnSeq;
  if (meeting.claim.outcome == ClaimOutcome::TakenOver) {
    station.notices.post("Shared log: position " + std::to_string(feed.settings->position) + " taken over from " +
                         meeting.claim.other.host + ", silent for " +
                         std::to_string(meeting.claim.other.silentSeconds / 60) + " min");
  }
  CompareClocks(station, meeting.serverUtc);
  // This position's QSOs go to the server again now, not at the operator's next key.
  if (outcome.startedOver) SendWaitingChanges(station);
  return true;
}

// Told at both computers when a second one claims this position; a refusal from before this
// run's connect was told then.
void TellRefusedClaim(Station& station, const SharedLogNews& news) {
  SharedLogFeed& feed = station.sharedLog;
  if (news.refusedAt <= feed.refusalTold || news.refusedAt < feed.metAt) return;
  feed.refusalTold = news.refusedAt;
  station.notices.post("Shared log: " + news.refusedHost + " was refused position " +
                       std::to_string(feed.settings->position) + ", which this computer holds");
}

// While the server has not been met, this position's Seq may repeat one it gave before its
// KVL.MDB was put back.
void TellUnchecked(Station& station, const SharedLogNews& news) {
  SharedLogFeed& feed = station.sharedLog;
  if (feed.met || feed.uncheckedTold || news.state != ServerState::Unreachable) return;
  feed.uncheckedTold = true;
  station.notices.post("Shared log: server not reached, so this position's Seq numbers are not checked against it");
}

void TakeNews(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  SharedLogNews news = feed.link->takeNews();
  if (news.meeting) KeepMeeting(station, std::move(*news.meeting));
  TellRefusedClaim(station, news);
  TellUnchecked(station, news);
  feed.positions = news.positions;
  feed.positionsRead = news.positionsRead;
  // One that stays on the list after a failure here is sent again, which the server takes once.
  if (!news.sent.empty()) (void)station.session.log.markSent(news.sent);
  for (SharedChange& change : news.arrived) feed.arrived.push_back(std::move(change));
  if (news.readThrough > feed.readThrough) {
    feed.readThrough = news.readThrough;
    feed.readThroughStored = false;
  }
  TellRefused(station, news.refused);
  TellStateChange(station, news);
  feed.state = news.state;
  feed.reason = news.reason;
  feed.lastNews = news.lastNews;
  CountWaiting(station);
  feed.linkStateDue = true;
  feed.arrivedDue = true;
}

// A log of another position would give that position's numbers again, or claim QSOs it
// cannot change: sharing waits until KVL.INI and the log agree.
bool PositionsAgree(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  const std::optional<int> logged = station.session.log.positionOfLog();
  if (!logged || *logged == feed.settings->position) return true;
  if (!feed.positionConflictTold) {
    feed.positionConflictTold = true;
    station.notices.post("Shared log off: " + station.settings.dataPath + "KVL.MDB holds the QSOs of position " +
                         std::to_string(*logged) + ", KVL.INI names position " +
                         std::to_string(feed.settings->position));
  }
  return false;
}

void StartLink(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  if (!PositionsAgree(station)) return;
  const std::optional<std::int64_t> lastApplied = station.session.log.lastAppliedChange();
  const std::optional<std::string> logId = station.session.log.logIdentity();
  const std::optional<std::string> serverId = station.session.log.serverOfChanges();
  const std::optional<std::string> replaces = station.session.log.replacedLog();
  const std::optional<std::string> lastSent = station.session.log.lastSentQso();
  if (!lastApplied || !logId || !serverId || !replaces || !lastSent) return;
  feed.link = std::make_unique<SharedLogLink>(
      feed.settings->url, feed.settings->position, *lastApplied, station.loop, [&station] { TakeNews(station); },
      PositionIdentity{*logId, *replaces, {}, *serverId, *lastSent});
}

// The others' panels show this position's last QSO's band and mode.
void TellActivity(Station& station, const std::vector<SharedChange>& waiting) {
  for (auto change = waiting.rbegin(); change != waiting.rend(); ++change) {
    if (!change->qso) continue;
    station.sharedLog.link->tellActivity(TrimLeft(BandText(change->qso->band)), TrimRight(ModeText(change->qso->mode)));
    return;
  }
}

}  // namespace

void StartSharedLog(Station& station, const SharedLogSettings& settings) {
  station.sharedLog.settings = settings;
  station.sharedLog.serverName = ServerName(settings.url);
  station.panel.showSharedLog(station.sharedLog);
  (void)station.session.log.shareAs(settings.position);
}

void SendWaitingChanges(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  if (!feed.settings || !station.session.log.isOpen()) return;
  if (!feed.link) StartLink(station);
  if (!feed.link) return;
  // A field set up with nothing to send costs one count, not a read of the list.
  if (station.session.log.waitingCount().value_or(0) == 0) {
    feed.waiting = 0;
    return;
  }
  std::optional<std::vector<SharedChange>> waiting = station.session.log.waitingChanges();
  if (!waiting) return;
  feed.waiting = static_cast<int>(waiting->size());
  TellActivity(station, *waiting);
  if (!waiting->empty()) feed.link->send(std::move(*waiting));
}

void TakeSharedNews(Station& station) {
  SharedLogFeed& feed = station.sharedLog;
  if (feed.welcome == 0) return;
  if (std::exchange(feed.linkStateDue, false)) DrawLinkState(station.screen, station.sharedLog);
  if (std::exchange(feed.arrivedDue, false)) ApplyArrived(station);
}

// News that came while no such wait was open is the start's to apply; its link state is drawn
// with the next.
SharedNewsWelcome::SharedNewsWelcome(Station& station) : station_(station) {
  if (!station_.sharedLog.settings) return;
  ++station_.sharedLog.welcome;
  station_.sharedLog.linkStateDue = false;
  station_.sharedLog.arrivedDue = false;
  SendWaitingChanges(station_);
  ApplyArrived(station_);
}

SharedNewsWelcome::~SharedNewsWelcome() {
  if (station_.sharedLog.settings) --station_.sharedLog.welcome;
}

}  // namespace kvl
