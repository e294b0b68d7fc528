// The open step of the log: KVL.MDB and KVL.DAT opened or created, then the totals reset,
// loaded from KVL.DAT or rebuilt from every QSO of the log.
#include "console/open_log.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/field_input.h"
#include "console/log_walk.h"
#include "console/main_screen.h"
#include "console/message_fit.h"
#include "data/text.h"
#include "platform/directory_check.h"
#include "rules/number_format.h"

namespace kvl {
namespace {

constexpr int ProgressCol = 75;

enum class OpenStep { OpenFiles, ResetTotals, Scan, Load, Rebuild, WriteAll, Finish, ReadFailed, Done };

// A failure of the open step is told at once when the operator only waits for the log; a
// key that needs the log tells it in its own words.
enum class Telling { AtOnce, Later };

// The reason alone: the file is named once, as the operator typed its path.
std::string DataFileReason(const Program& p, std::string_view name, const Status& status) {
  const std::filesystem::path file = p.dataFile(name);
  if (Status directory = CheckWritableDirectory(file.parent_path()); !directory) return directory.message();
  std::string reason = status.message();
  const std::string fullName = file.string() + ": ";
  if (reason.starts_with(fullName)) reason.erase(0, fullName.size());
  return reason.empty() ? "unknown failure" : reason;
}

constexpr std::string_view InUseReason = "is in use by another KVL (KVL.LCK is locked)";

// Both files closed and the totals at zero: QsoCount stays 0, so every later redraw tries again.
void CloseBoth(Program& p) {
  p.log.close();
  p.totalsFile.close();
  p.totals.ResetTotals();
  ClearMessageLine(p.screen);
}

void LeaveClosed(Program& p, std::string_view action, std::string_view name, const Status& status, Telling telling) {
  CloseBoth(p);
  p.session.closedFile = p.settings.dataPath + std::string(name);
  p.session.closedReason = DataFileProblem(p, name, status);
  if (telling == Telling::AtOnce) {
    ShowMessage(p.screen, p.keyboard, DataFileMessage(p, action, name, status), MessageKind::Problem);
  }
}

void LeaveInUse(Program& p, Telling telling) {
  CloseBoth(p);
  p.session.closedFile = p.settings.dataPath + "KVL.MDB";
  p.session.closedReason = LogInUseText(p);
  if (telling == Telling::AtOnce) ShowMessage(p.screen, p.keyboard, LogInUseText(p), MessageKind::Problem);
}

// A directory that cannot be written is named as before, for the log it keeps the operator
// from; any other failure to lock is the lock file's own.
void LeaveUnlocked(Program& p, const Status& locked, Telling telling) {
  const std::filesystem::path table = p.dataFile("KVL.MDB");
  std::error_code ignored;
  if (p.session.lock.heldElsewhere()) {
    LeaveInUse(p, telling);
  } else if (!CheckWritableDirectory(table.parent_path())) {
    const char* action = std::filesystem::exists(table, ignored) ? "Cannot open" : "Cannot create";
    LeaveClosed(p, action, "KVL.MDB", locked, telling);
  } else {
    LeaveClosed(p, "Cannot lock", "KVL.LCK", locked, telling);
  }
}

bool OpenOrCreateTable(Program& p, Telling telling) {
  const std::filesystem::path file = p.dataFile("KVL.MDB");
  const std::string shownName = p.settings.dataPath + "KVL.MDB";
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    Status opened = p.log.open(file);
    if (opened) return true;
    if (p.log.openError() == LogStore::OpenError::NotADatabase) {
      // Someone else's file under our name: better to stop than to lose it.
      p.fatalError = file.string() + " is not a KVL log database; it was left untouched";
      return false;
    }
    LeaveClosed(p, "Cannot open", "KVL.MDB", opened, telling);
    return false;
  }
  p.screen.printAt(MessageLineRow, 1, "Unable to find " + shownName + ", please wait while it is created...");
  Status created = p.log.create(p.dataFile("KVL.MDB"));
  if (created) return true;
  LeaveClosed(p, "Cannot create", "KVL.MDB", created, telling);
  return false;
}

// The lock comes first: while another KVL holds the log this one opens none of its files.
bool OpenFiles(Program& p, Telling telling) {
  // A log known to be another KVL's was told at the key that needed it: the main screen's
  // redraw after that key tries the lock again without telling it twice.
  const bool inUseTold = p.session.lock.heldElsewhere();
  p.log.close();
  p.totalsFile.close();
  if (Status locked = ClaimLog(p); !locked) {
    LeaveUnlocked(p, locked, inUseTold ? Telling::Later : telling);
    return false;
  }
  p.screen.printAt(MessageLineRow, 1, "Opening " + p.settings.dataPath + "KVL.MDB, please wait...");
  if (!OpenOrCreateTable(p, telling)) return false;
  Status opened = p.totalsFile.open(p.dataFile("KVL.DAT"));
  if (opened) return true;
  LeaveClosed(p, "Cannot open", "KVL.DAT", opened, telling);
  return false;
}

// KVL.DAT falls behind the log when the program dies between storing a QSO and counting
// it, and it is written without waiting for the disk: it is a cache of the log, trusted only
// when every counter it holds is what the log gives. The file says nothing of the list it was
// counted for either: after the station moved between a county and a state the multiplier
// records would count the other list's codes.
std::optional<TotalsSnapshot> TotalsOfLog(Program& p) {
  const std::optional<std::vector<LogStore::QsoGroup>> groups = p.log.countGroups();
  if (!groups) return std::nullopt;
  ContestTotals counted;
  for (const LogStore::QsoGroup& group : *groups) {
    const int mode = ModeIndex(FixedWidth(group.mode, QsoRecord::ModeWidth));
    const int band = BandIndex(FixedWidth(group.band, QsoRecord::BandWidth));
    const std::string multiplier = TrimRight(FixedWidth(group.multiplier, QsoRecord::MultiplierWidth));
    for (int i = 0; i < group.count; ++i) counted.CountQso(mode, band, multiplier, p.multipliers);
  }
  return counted.snapshot();
}

// The highest sequence number ever given out, as far as the log can tell.
// Each read stops at the first failure, so readStatus() tells why.
std::optional<int> LastSeqOfLog(Program& p) {
  const std::optional<int> highest = p.log.highestSeq();
  if (!highest) return std::nullopt;
  const std::optional<int> stored = p.log.storedLastSeq();
  if (!stored) return std::nullopt;
  return std::max(*highest, *stored);
}

enum class Check { Matches, Differs, Unreadable };

// A record with a mode or band outside the tables counts as a QSO but has no counter, so
// such a log is always rebuilt, as its QSO count cannot be loaded.
Check CheckAgainstLog(Program& p, const TotalsSnapshot& file, int logRecords) {
  const std::optional<TotalsSnapshot> log = TotalsOfLog(p);
  if (!log) return Check::Unreadable;
  const std::optional<int> lastSeq = LastSeqOfLog(p);
  if (!lastSeq) return Check::Unreadable;
  int fileQsos = 0;
  for (int band = 1; band <= 8; ++band) fileQsos += file.bandModeCount[band][1] + file.bandModeCount[band][2];
  const bool matches = fileQsos == logRecords && file.multWorked == log->multWorked &&
                       file.bandModeCount == log->bandModeCount && file.lastSeq >= *lastSeq;
  return matches ? Check::Matches : Check::Differs;
}

void CountRecord(Program& p, const QsoRecord& record) {
  ContestTotals& t = p.totals;
  t.CountQso(ModeIndex(record.Mode), BandIndex(record.Band), TrimRight(record.Multiplier), p.multipliers);
  const double seq = LeadingNumber(record.Seq);
  if (seq > t.LastSeq) t.LastSeq = static_cast<std::int16_t>(seq);
}

// The totals are counted in p.totals and written only when the whole log was read: a walk
// that stopped at a damaged page would pass for a shorter log. False when a read failed,
// with p.log.readStatus() saying why.
bool Rebuild(Program& p) {
  ContestTotals& t = p.totals;
  SignalCheckedWalk walk(p.keyboard);
  p.log.setCurrentIndex(LogIndex::Seqidx);
  for (; !p.log.endOfTable(); p.log.moveNext()) {
    ++t.QsoCount;
    walk.recordRead();
    // Printing every count would make the screen the slow part of the pass.
    if (t.QsoCount <= 10 || t.QsoCount % 100 == 0) {
      p.screen.printAt(MessageLineRow, ProgressCol, FormatNumber(t.QsoCount, 5));
    }
    p.log.retrieve(p.record);
    CountRecord(p, p.record);
  }
  if (!p.log.readStatus()) return false;
  const std::optional<int> lastSeq = LastSeqOfLog(p);
  if (!lastSeq) return false;
  t.LastSeq = std::max(t.LastSeq, RoundToInt16(*lastSeq));
  return true;
}

void Finish(Program& p) {
  p.totals.ComputeScore();
  p.entry.mode.clear();
  p.entry.band.clear();
  p.entry.call.clear();
  p.session.closedFile.clear();
  p.session.closedReason.clear();
  p.screen.printAt(MessageLineRow, 1, std::string(50, ' '));
  p.panel.loadTimes(p.log);
}

void RunOpenSteps(Program& p, Telling telling) {
  p.session.reopened();
  int logRecords = 0;
  OpenStep step = OpenStep::OpenFiles;
  while (step != OpenStep::Done) {
    switch (step) {
      case OpenStep::OpenFiles:
        step = OpenFiles(p, telling) ? OpenStep::ResetTotals : OpenStep::Done;
        break;
      case OpenStep::ResetTotals: {
        p.log.setCurrentIndex(LogIndex::Seqidx);
        p.totals.ResetTotals();
        const std::optional<int> counted = p.log.recordCount();
        logRecords = counted.value_or(0);
        // An empty log is rebuilt too: a deleted last QSO leaves its number behind in KVL.MDB.
        step = !counted ? OpenStep::ReadFailed : logRecords == 0 ? OpenStep::Rebuild : OpenStep::Scan;
        break;
      }
      case OpenStep::Scan:
        ClearMessageLine(p.screen);
        p.screen.printAt(MessageLineRow, 1, "Scanning log to determine score and multipliers worked....");
        step = p.totalsFile.isEmpty() ? OpenStep::Rebuild : OpenStep::Load;
        break;
      case OpenStep::Load: {
        const TotalsSnapshot file = p.totalsFile.readAll();
        const Check check = CheckAgainstLog(p, file, logRecords);
        if (check == Check::Matches) p.totals.LoadTotals(file);
        step = check == Check::Matches ? OpenStep::Finish : check == Check::Differs ? OpenStep::Rebuild : OpenStep::ReadFailed;
        break;
      }
      case OpenStep::Rebuild:
        step = Rebuild(p) ? OpenStep::WriteAll : OpenStep::ReadFailed;
        break;
      case OpenStep::ReadFailed:
        // Nothing is written and nothing can be logged: a log that cannot be read in full
        // would give a wrong score and could give a sequence number out twice.
        LeaveClosed(p, "Cannot read", "KVL.MDB", p.log.readStatus(), telling);
        step = OpenStep::Done;
        break;
      case OpenStep::WriteAll: {
        Status written = p.totalsFile.writeAll(p.totals.snapshot());
        if (written) {
          step = OpenStep::Finish;
        } else {
          LeaveClosed(p, "Cannot write", "KVL.DAT", written, telling);
          step = OpenStep::Done;
        }
        break;
      }
      case OpenStep::Finish:
        Finish(p);
        step = OpenStep::Done;
        break;
      case OpenStep::Done:
        break;
    }
  }
}

// The reason of the last failure, shortened after the file it names.
std::string NotOpenText(const Program& p) {
  const std::string& reason = p.session.closedReason;
  if (reason.empty()) return "The log is not open";
  const std::size_t fileEnd = reason.starts_with(p.session.closedFile + ": ") ? p.session.closedFile.size() + 2 : 0;
  return FitMessage("The log is not open: " + reason.substr(0, fileEnd), std::string_view(reason).substr(fileEnd));
}

}  // namespace

void OpenLog(Program& p) { RunOpenSteps(p, Telling::AtOnce); }

Status ClaimLog(Program& p) { return p.session.lock.acquire(p.dataFile("KVL.LCK")); }

bool OwnsLog(const Program& p) { return p.session.lock.held(); }

bool LogHeldElsewhere(Program& p) {
  if (!p.session.lock.heldElsewhere() || ClaimLog(p)) return false;
  ShowLogProblem(p, LogInUseText(p));
  return true;
}

std::string LogInUseText(const Program& p) { return FitMessage(p.settings.dataPath + "KVL.MDB ", InUseReason); }

// After a failure the operator may have put it right (freed disk space, mounted the drive):
// every key that needs the log tries it again. Another KVL's log is only asked for its lock.
bool EnsureLogOpen(Program& p) {
  if (p.log.isOpen() && p.totalsFile.isOpen()) return true;
  if (!p.session.lock.heldElsewhere() || ClaimLog(p)) {
    RunOpenSteps(p, Telling::Later);
    if (p.fatalError) return false;
    if (p.log.isOpen() && p.totalsFile.isOpen()) {
      DrawLogBox(p);
      DrawMultiplierBox(p);
      DrawScoreBox(p);
      return true;
    }
  }
  if (p.session.lock.heldElsewhere()) {
    ShowLogProblem(p, LogInUseText(p));
  } else {
    ShowLogProblem(p, NotOpenText(p));
  }
  return false;
}

void ShowLogProblem(Program& p, const std::string& message) {
  Screen& s = p.screen;
  const int fg = s.fg(), bg = s.bg();
  s.setColors(7, 0);
  ClearMessageLine(s);
  ShowMessage(s, p.keyboard, message, MessageKind::Problem);
  s.setColors(fg, bg);
}

std::string LogReadProblem(const Program& p, const Status& status) {
  std::string reason = status.message();
  const std::string fullName = p.dataFile("KVL.MDB").string() + ": ";
  // A reason that already starts with the file's full name loses it, or the line would name
  // KVL.MDB twice. If nothing is left, "cannot be read" stands in.
  if (reason.starts_with(fullName)) reason.erase(0, fullName.size());
  return p.settings.dataPath + "KVL.MDB: " + (reason.empty() ? "cannot be read" : reason);
}

Status LogReadFailure(const Program& p, const Status& status) {
  return Status::Failure("Cannot read " + LogReadProblem(p, status));
}

void ShowLogReadFailure(Program& p, const Status& status) {
  // ShowMessage prints its text without blanking the row first, so leftovers of a longer progress
  // text would show between the message and the prompt.
  ClearMessageLine(p.screen);
  ShowMessage(p.screen, p.keyboard, LogReadFailure(p, status).message(), MessageKind::Problem);
}

std::string DataFileProblem(const Program& p, std::string_view name, const Status& status) {
  return p.settings.dataPath + std::string(name) + ": " + DataFileReason(p, name, status);
}

std::string DataFileMessage(const Program& p, std::string_view action, std::string_view name, const Status& status) {
  return FitMessage(std::string(action) + " " + p.settings.dataPath + std::string(name) + ": ",
                    DataFileReason(p, name, status));
}

}  // namespace kvl
