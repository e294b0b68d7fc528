// The log's lock, the open step (KVL.MDB and KVL.DAT opened or created, then the totals reset,
// loaded from KVL.DAT or rebuilt from every QSO of the log) and the texts of what keeps it closed.
#include "station/log_session.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/log_path_limit.h"
#include "data/text.h"
#include "platform/directory_check.h"
#include "rules/number_format.h"
#include "station/log_walk.h"
#include "ui/message_fit.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

constexpr int ProgressCol = 75;

constexpr std::string_view InUseReason = "is in use by another KVL (KVL.LCK is locked)";

enum class OpenStep { OpenFiles, ResetTotals, Scan, Load, Rebuild, WriteAll, Finish, ReadFailed, Done };

// The reason alone: the file is named once, as the operator typed its path.
std::string DataFileReason(const DataLocation& data, std::string_view name, const Status& status) {
  const std::filesystem::path file = data.file(name);
  if (Status directory = CheckWritableDirectory(file.parent_path()); !directory) return directory.message();
  std::string reason = status.message();
  const std::string fullName = file.string() + ": ";
  if (reason.starts_with(fullName)) reason.erase(0, fullName.size());
  return reason.empty() ? "unknown failure" : reason;
}

// KVL.DAT falls behind the log when the program dies between storing a QSO and counting
// it, and it is written without waiting for the disk: it is a cache of the log, trusted only
// when every counter it holds is what the log gives. The file says nothing of the list it was
// counted for either: after the station moved between a county and a state the multiplier
// records would count the other list's codes.
std::optional<TotalsSnapshot> TotalsOfLog(LogStore& log, const MultiplierChoice& multipliers) {
  const std::optional<std::vector<LogStore::QsoGroup>> groups = log.countGroups();
  if (!groups) return std::nullopt;
  ContestTotals counted;
  for (const LogStore::QsoGroup& group : *groups) {
    for (int i = 0; i < group.count; ++i) {
      counted.CountQso(ModeIndex(group.mode), BandIndex(group.band), group.location, multipliers);
    }
  }
  return counted.snapshot();
}

// The highest sequence number ever given out, as far as the log can tell.
// Each read stops at the first failure, so readStatus() tells why.
std::optional<int> LastSeqOfLog(LogStore& log) {
  const std::optional<int> highest = log.highestSeq();
  if (!highest) return std::nullopt;
  const std::optional<int> stored = log.storedLastSeq();
  if (!stored) return std::nullopt;
  return std::max(*highest, *stored);
}

enum class Check { Matches, Differs, Unreadable };

// A QSO with a mode or band outside the tables counts as a QSO but has no counter, so
// such a log is always rebuilt, as its QSO count cannot be loaded.
Check CheckAgainstLog(LogStore& log, const MultiplierChoice& multipliers, const TotalsSnapshot& file, int logRecords) {
  const std::optional<TotalsSnapshot> counted = TotalsOfLog(log, multipliers);
  if (!counted) return Check::Unreadable;
  const std::optional<int> lastSeq = LastSeqOfLog(log);
  if (!lastSeq) return Check::Unreadable;
  int fileQsos = 0;
  for (int band = 1; band <= 8; ++band) fileQsos += file.bandModeCount[band][1] + file.bandModeCount[band][2];
  const bool matches = fileQsos == logRecords && file.multWorked == counted->multWorked &&
                       file.bandModeCount == counted->bandModeCount && file.lastSeq >= *lastSeq;
  return matches ? Check::Matches : Check::Differs;
}

// Another position's numbers are its own: they never raise this position's.
void CountQso(ContestTotals& totals, const MultiplierChoice& multipliers, const Qso& qso, bool own) {
  totals.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, multipliers);
  if (own && qso.seq > totals.LastSeq) totals.LastSeq = qso.seq;
}

}  // namespace

std::filesystem::path DataLocation::file(std::string_view name) const {
  std::filesystem::path file(dataPath + std::string(name));
  return file.is_absolute() ? file : workDir / file;
}

Task<> LogSession::open(const LogSessionContext& context) { co_await runOpenSteps(context, Telling::AtOnce); }

// After a failure the operator may have put it right (freed disk space, mounted the drive):
// every key that needs the log tries it again. Another KVL's log is only asked for its lock.
Task<LogSession::Availability> LogSession::ensureOpen(const LogSessionContext& context) {
  if (log.isOpen() && totalsFile.isOpen()) co_return Availability::WasOpen;
  if (!lock.heldElsewhere() || claim(context.data)) {
    co_await runOpenSteps(context, Telling::Later);
    if (context.fatalError) co_return Availability::Closed;
    if (log.isOpen() && totalsFile.isOpen()) co_return Availability::OpenedNow;
  }
  std::string problem = notOpenText();
  if (lock.heldElsewhere()) problem = LogInUseText(context.data);
  co_await ShowLogProblem(context.screen, context.keys, std::move(problem));
  co_return Availability::Closed;
}

Status LogSession::claim(const DataLocation& data) { return lock.acquire(data.file("KVL.LCK")); }

Task<bool> LogSession::stillHeldElsewhere(const LogSessionContext& context) {
  if (!lock.heldElsewhere() || claim(context.data)) co_return false;
  co_await ShowLogProblem(context.screen, context.keys, LogInUseText(context.data));
  co_return true;
}

Task<> LogSession::runOpenSteps(const LogSessionContext& context, Telling telling) {
  reopened();
  int logRecords = 0;
  Status unread = Status::Ok();  // why the log could not be read, for ReadFailed
  OpenStep step = OpenStep::OpenFiles;
  while (step != OpenStep::Done) {
    switch (step) {
      case OpenStep::OpenFiles:
        step = co_await openFiles(context, telling) ? OpenStep::ResetTotals : OpenStep::Done;
        break;
      case OpenStep::ResetTotals: {
        totals.ResetTotals();
        const std::optional<int> counted = log.recordCount();
        logRecords = counted.value_or(0);
        unread = log.readStatus();
        // An empty log is rebuilt too: a deleted last QSO leaves its number behind in KVL.MDB.
        step = !counted ? OpenStep::ReadFailed : logRecords == 0 ? OpenStep::Rebuild : OpenStep::Scan;
        break;
      }
      case OpenStep::Scan:
        ClearMessageLine(context.screen);
        context.screen.printAt(MessageLineRow, 1, "Scanning log to determine score and multipliers worked....");
        step = totalsFile.isEmpty() ? OpenStep::Rebuild : OpenStep::Load;
        break;
      case OpenStep::Load: {
        const TotalsSnapshot file = totalsFile.readAll();
        const Check check = CheckAgainstLog(log, context.multipliers, file, logRecords);
        if (check == Check::Matches) totals.LoadTotals(file);
        unread = log.readStatus();
        step = check == Check::Matches   ? OpenStep::Finish
               : check == Check::Differs ? OpenStep::Rebuild
                                         : OpenStep::ReadFailed;
        break;
      }
      case OpenStep::Rebuild:
        unread = rebuild(context);
        step = unread ? OpenStep::WriteAll : OpenStep::ReadFailed;
        break;
      case OpenStep::ReadFailed:
        // Nothing is written and nothing can be logged: a log that cannot be read in full
        // would give a wrong score and could give a sequence number out twice.
        co_await leaveClosed(context, "Cannot read", "KVL.MDB", unread, telling);
        step = OpenStep::Done;
        break;
      case OpenStep::WriteAll: {
        Status written = totalsFile.writeAll(totals.snapshot());
        if (written) {
          step = OpenStep::Finish;
        } else {
          co_await leaveClosed(context, "Cannot write", "KVL.DAT", written, telling);
          step = OpenStep::Done;
        }
        break;
      }
      case OpenStep::Finish:
        finish(context);
        step = OpenStep::Done;
        break;
      case OpenStep::Done:
        break;
    }
  }
}

// The lock comes first: while another KVL holds the log this one opens none of its files.
Task<bool> LogSession::openFiles(const LogSessionContext& context, Telling telling) {
  // A log known to be another KVL's was told at the key that needed it: the main screen's
  // redraw after that key tries the lock again without telling it twice.
  const bool inUseTold = lock.heldElsewhere();
  log.close();
  totalsFile.close();
  // A data path too deep for SQLite is named with the limit, before the lock is made there.
  if (Status reachable = CheckLogDirectoryDepth(context.data.file("KVL.MDB").parent_path()); !reachable) {
    co_await leaveClosed(context, "Cannot open", "KVL.MDB", reachable, telling);
    co_return false;
  }
  if (Status locked = claim(context.data); !locked) {
    co_await leaveUnlocked(context, locked, inUseTold ? Telling::Later : telling);
    co_return false;
  }
  context.screen.printAt(MessageLineRow, 1, "Opening " + context.data.dataPath + "KVL.MDB, please wait...");
  const bool tableOpen = co_await openOrCreateTable(context, telling);
  if (!tableOpen) co_return false;
  Status opened = totalsFile.open(context.data.file("KVL.DAT"));
  if (opened) co_return true;
  co_await leaveClosed(context, "Cannot open", "KVL.DAT", opened, telling);
  co_return false;
}

Task<bool> LogSession::openOrCreateTable(const LogSessionContext& context, Telling telling) {
  const std::filesystem::path file = context.data.file("KVL.MDB");
  const std::string shownName = context.data.dataPath + "KVL.MDB";
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    Status opened = log.open(file);
    if (opened) co_return true;
    if (log.openError() == LogStore::OpenError::NotADatabase) {
      // Someone else's file under our name: better to stop than to lose it.
      context.fatalError = file.string() + " is not a KVL log database; it was left untouched";
      co_return false;
    }
    co_await leaveClosed(context, "Cannot open", "KVL.MDB", opened, telling);
    co_return false;
  }
  context.screen.printAt(MessageLineRow, 1, "Unable to find " + shownName + ", please wait while it is created...");
  Status created = log.create(context.data.file("KVL.MDB"));
  if (created) co_return true;
  co_await leaveClosed(context, "Cannot create", "KVL.MDB", created, telling);
  co_return false;
}

// The totals are counted in place and written only when the whole log was read: a walk
// that stopped at a damaged page would pass for a shorter log. Ok, or why a read failed.
Status LogSession::rebuild(const LogSessionContext& context) {
  SignalCheckedWalk signals(context.keyboard);
  LogStore::QsoCursor walk = log.walk(LogOrder::Seq);
  for (; !walk.atEnd(); log.next(walk)) {
    ++totals.QsoCount;
    signals.recordRead();
    // Printing every count would make the screen the slow part of the pass.
    if (totals.QsoCount <= 10 || totals.QsoCount % 100 == 0) {
      context.screen.printAt(MessageLineRow, ProgressCol, FormatNumber(totals.QsoCount, 5));
    }
    CountQso(totals, context.multipliers, walk.qso(), log.isOwnQso(walk.qso()));
  }
  if (!walk.read()) return walk.read();
  const std::optional<int> lastSeq = LastSeqOfLog(log);
  if (!lastSeq) return log.readStatus();
  totals.LastSeq = std::max<int>(totals.LastSeq, RoundToInt16(*lastSeq));
  return Status::Ok();
}

Status LogSession::recount(const MultiplierChoice& multipliers) {
  const std::optional<TotalsSnapshot> counted = TotalsOfLog(log, multipliers);
  if (!counted) return log.readStatus();
  const int lastSeq = totals.LastSeq;
  totals.ResetTotals();
  totals.LoadTotals(*counted);
  totals.LastSeq = std::max(totals.LastSeq, lastSeq);
  // A QSO of a mode or band outside the tables has no counter but is a QSO all the same.
  if (const std::optional<int> records = log.recordCount()) totals.QsoCount = *records;
  totals.ComputeScore();
  return totalsFile.writeAll(totals.snapshot());
}

void LogSession::finish(const LogSessionContext& context) {
  totals.ComputeScore();
  context.entry.mode.clear();
  context.entry.band.clear();
  context.entry.call.clear();
  closedFile.clear();
  closedReason.clear();
  context.screen.printAt(MessageLineRow, 1, std::string(50, ' '));
  context.panel.loadTimes(log);
  loadCalls();
}

void LogSession::loadCalls() {
  calls.clear();
  const std::optional<std::vector<std::string>> logged = log.distinctCalls();
  callsUnread = !logged;
  for (const std::string& call : logged.value_or(std::vector<std::string>{})) calls.add(call);
}

// Both files closed and the totals at zero: QsoCount stays 0, so every later redraw tries again.
void LogSession::closeBoth(const LogSessionContext& context) {
  log.close();
  totalsFile.close();
  totals.ResetTotals();
  calls.clear();
  ClearMessageLine(context.screen);
}

Task<> LogSession::leaveClosed(const LogSessionContext& context, std::string_view action, std::string_view name,
                               Status status, Telling telling) {
  closeBoth(context);
  closedFile = context.data.dataPath + std::string(name);
  closedReason = DataFileProblem(context.data, name, status);
  if (telling == Telling::AtOnce) {
    co_await ShowMessage(context.screen, context.keys, DataFileMessage(context.data, action, name, status),
                         MessageKind::Problem);
  }
}

Task<> LogSession::leaveInUse(const LogSessionContext& context, Telling telling) {
  closeBoth(context);
  closedFile = context.data.dataPath + "KVL.MDB";
  closedReason = LogInUseText(context.data);
  if (telling == Telling::AtOnce) {
    co_await ShowMessage(context.screen, context.keys, LogInUseText(context.data), MessageKind::Problem);
  }
}

// A directory that cannot be written is named as before, for the log it keeps the operator
// from; any other failure to lock is the lock file's own.
Task<> LogSession::leaveUnlocked(const LogSessionContext& context, Status locked, Telling telling) {
  const std::filesystem::path table = context.data.file("KVL.MDB");
  std::error_code ignored;
  if (lock.heldElsewhere()) {
    co_await leaveInUse(context, telling);
  } else if (!CheckWritableDirectory(table.parent_path())) {
    const char* action = std::filesystem::exists(table, ignored) ? "Cannot open" : "Cannot create";
    co_await leaveClosed(context, action, "KVL.MDB", locked, telling);
  } else {
    co_await leaveClosed(context, "Cannot lock", "KVL.LCK", locked, telling);
  }
}

// The reason of the last failure, shortened after the file it names.
std::string LogSession::notOpenText() const {
  if (closedReason.empty()) return "The log is not open";
  const std::size_t fileEnd = closedReason.starts_with(closedFile + ": ") ? closedFile.size() + 2 : 0;
  return FitMessage("The log is not open: " + closedReason.substr(0, fileEnd),
                    std::string_view(closedReason).substr(fileEnd));
}

std::string LogInUseText(const DataLocation& data) { return FitMessage(data.dataPath + "KVL.MDB ", InUseReason); }

std::string DataFileProblem(const DataLocation& data, std::string_view name, const Status& status) {
  return data.dataPath + std::string(name) + ": " + DataFileReason(data, name, status);
}

std::string DataFileMessage(const DataLocation& data, std::string_view action, std::string_view name,
                            const Status& status) {
  return FitMessage(std::string(action) + " " + data.dataPath + std::string(name) + ": ",
                    DataFileReason(data, name, status));
}

Task<> ShowLogProblem(Screen& screen, KeyInbox& keys, std::string message) {
  Screen& s = screen;
  const int fg = s.fg(), bg = s.bg();
  s.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(s);
  co_await ShowMessage(s, keys, message, MessageKind::Problem);
  s.setColors(fg, bg);
}

}  // namespace kvl
