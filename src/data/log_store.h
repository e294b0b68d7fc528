// The log table QSOS in KVL.MDB (SQLite): walks and finds through its indexes whose places their
// callers own, the station's QSOs in one look-up, and the shared log's list for the server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/qso.h"
#include "data/shared_change.h"
#include "platform/status.h"

namespace kvl {

// The orders a walk over the log takes, each that of one of the log's indexes: by Seq, by
// Callsign, by Band, by Mode, by Multiplier, and by Mode, Band and Callsign together.
enum class LogOrder { Seq, Call, Band, Mode, Multiplier, ModeBandCall };

class LogStore {
 public:
  enum class OpenError { None, NotADatabase, Damaged, Io };

  // Why a log whose pages SQLite cannot read fails, after the file's name: the operator
  // saves its QSOs with the sqlite3 tool.
  static constexpr std::string_view DamagedReason = "damaged, see sqlite3 .recover";

  // The number of QSOs with one mode, band and location, each read as a QSO's are.
  struct QsoGroup {
    Mode mode = Mode::Other;
    Band band = Band::Other;
    std::string location;
    int count = 0;
  };
  // The UTC date (QsoDate) and time (Gmt) a QSO is stored with, each read as text.
  struct StoredTime {
    std::string date, gmt;
  };

  // What a query read: the QSOs, or why the log could not be read to their end (the list is
  // then short and tells nothing either way).
  struct QsoList {
    std::vector<Qso> qsos;
    Status read = Status::Ok();
  };

  // Where a walk over the log in Seq order (Seqidx's, from Seq "0000" on), read a slice at a
  // time, stands. The caller owns it, as it owns a QsoCursor.
  class SeqWalk {
   public:
    bool atEnd() const { return atEnd_; }

   private:
    friend class LogStore;
    // The last QSO read, by its Seq as stored (text or, from another program, a blob) and rowid.
    std::optional<std::int64_t> lastRowid_;
    std::string lastSeq_;
    bool lastSeqIsBlob_ = false;
    bool atEnd_ = false;
  };

  // A place in the log that its caller owns: the QSO a find or a walk stands on, from which
  // the walk goes on and which update and remove change. Each walk has its own; no call of
  // the store moves another's.
  class QsoCursor {
   public:
    QsoCursor();
    ~QsoCursor();
    QsoCursor(QsoCursor&&) noexcept;
    QsoCursor& operator=(QsoCursor&&) noexcept;

    // Past the last QSO, or stopped by a read that failed: read() then says why, so a walk
    // checks it at its end and never takes a failure for the last QSO.
    bool atEnd() const;
    const Status& read() const;
    // The QSO the cursor stands on, as the caller's own value; only when !atEnd(). After
    // remove, the QSO removed, until the cursor moves on.
    const Qso& qso() const;

   private:
    friend class LogStore;
    struct State;
    std::unique_ptr<State> state_;
  };

  LogStore();
  ~LogStore();
  LogStore(const LogStore&) = delete;
  LogStore& operator=(const LogStore&) = delete;

  // Opens an existing KVL.MDB; a missing table QSOS or index is created. A file that is
  // not a database is left untouched and reported with openError() NotADatabase, one with
  // damaged pages with Damaged and DamagedReason. Other stores and programs may open the
  // file too; a second writer is kept off by KVL.LCK.
  Status open(const std::filesystem::path& file);
  // Creates a new database with the table and the seven indexes in their order.
  Status create(const std::filesystem::path& file);
  void close();  // closing a store that is not open does nothing
  bool isOpen() const;
  OpenError openError() const;

  // Ok, or why the last count (recordCount, highestSeq, storedLastSeq, countGroups,
  // waitingCount) could not read the log: a damaged page or a failed step.
  Status readStatus() const;

  // A walk in `order` from the first QSO whose leading keys are at or after the texts of
  // `from` (from the first of all when empty), one ordered look-up per step.
  QsoCursor walk(LogOrder order, const std::vector<std::string>& from = {});
  // Moves the cursor to the next QSO in its order (its end stays its end).
  void next(QsoCursor& cursor);
  // The QSO of this position with Seq `seq` or, when there is none, this position's next one
  // in Seq order, as F2 shows after a deleted number; at its end when there is none after.
  QsoCursor findBySeq(std::string_view seq);
  // Replaces the QSO the cursor stands on; the cursor stays on it with its new keys, so a
  // walk goes on after it. A QSO keeps its position and identifier whatever `qso` holds.
  Status update(QsoCursor& at, const Qso& qso);
  // Removes the QSO the cursor stands on; the cursor stays where it stood: atEnd() is false,
  // and next goes on to the QSO after it.
  Status remove(QsoCursor& at);

  // Every QSO of the station (the StationCall of its call) in Baseidx order, in one look-up
  // through that index. The values are the caller's; readStatus() stays as it was.
  QsoList stationQsos(std::string_view station);
  // The next `count` QSOs of the walk; fewer at its end, which the walk then says. A read
  // failure ends the walk, with the list saying why.
  QsoList nextInSeqOrder(SeqWalk& walk, int count);

  // A new QSO of this position: its position and identifier are the log's to give, whatever
  // `qso` holds.
  Status insert(const Qso& qso);
  // Stores all the QSOs in one transaction: all of them or, on a failure, none.
  Status insertAll(std::span<const Qso> qsos);
  // Each of these is nothing when the log could not be read (or is not open), never 0.
  std::optional<int> recordCount();
  // The numeric value of the highest Seq in the log, 0 when empty (one indexed look-up).
  std::optional<int> highestSeq();
  // The highest Seq ever stored, kept when its QSO is deleted (table KVLSEQ).
  std::optional<int> storedLastSeq();
  // The number of the log's last insert, change or delete (KVLCHANGES): higher after each.
  std::optional<int> lastChange();
  // Every QSO of the log in one grouped count (one pass over the table).
  std::optional<std::vector<QsoGroup>> countGroups();
  // The date and time of the last `count` QSOs stored, oldest first. It leaves readStatus()
  // alone, as nothing of the log's own work depends on it.
  std::optional<std::vector<StoredTime>> latestTimes(int count);
  // Each Callsign of the log once, as stored (blanks to the width), in no set order; like
  // latestTimes it leaves readStatus() alone.
  std::optional<std::vector<std::string>> distinctCalls();

  // The identifier this log carries into every copy of it (table KVLIDENT); nothing when the
  // log could not be read or is not open.
  std::optional<std::string> logIdentity();

  // A shared log: from now on (and at every later open) this store logs as `position`
  // (0..9). The QSOs already logged become this position's; every insert, update and delete
  // of one of them is put on the list for the server in the same commit; the QSOs of other
  // positions are refused to update and delete; highestSeq counts this position's only.
  Status shareAs(int position);
  std::optional<int> sharedPosition() const;
  // True for a QSO this position logged (every QSO of a log of one position).
  bool isOwnQso(const Qso& qso) const;
  // This position's changes not yet on the server, oldest first, each as it now stands in
  // the log (`number` is its version); nothing when the log could not be read.
  std::optional<std::vector<SharedChange>> waitingChanges();
  std::optional<int> waitingCount();
  // The server has these changes: each leaves the list unless its QSO was changed again since.
  Status markSent(std::span<const SharedChange> changes);
  // The number of the last server change applied (0 before the first).
  std::optional<std::int64_t> lastAppliedChange();
  // Applies, in one commit, the changes numbered after the last one applied, in their order;
  // `readThrough` (the last number read, skipped rows included) becomes the last one applied
  // when it is higher.
  // Each change that altered the log is added to `applied`, when given. The commit is not
  // synced: a change lost to a power cut is lost with the number that says it was applied,
  // and arrives again.
  Status applyChanges(std::span<const SharedChange> changes, std::int64_t readThrough = 0,
                      std::vector<AppliedChange>* applied = nullptr);

  // The position whose QSOs this log logs: remembered the first time it is shared, and kept
  // when KVL.INI later names another (the log stays that position's, whose QSOs it may
  // change); nothing for a log of one position or one not open.
  std::optional<int> positionOfLog() const;
  // The QSO of this position last stored that is no longer waiting for the server, by its
  // identifier ("" for none): the server must still hold it.
  std::optional<std::string> lastSentQso();
  // The identity of the log this one replaced at F5 ("" for any other log).
  std::optional<std::string> replacedLog();
  Status rememberReplacedLog(const std::string& logId);
  // The identity of the server's log the changes applied came from ("" before the first).
  Status rememberServer(const std::string& serverId);
  std::optional<std::string> serverOfChanges();
  // At a connect to the server whose log is `serverId`, holding `ownOnServer` of this
  // position (tombstones included) and Seq numbers up to `highestSeqOnServer`: the QSOs of
  // this position this log lacks and has not deleted are taken back, and the next Seq
  // follows the server's; one commit. `taken` is how many came back.
  Status meetServer(const std::string& serverId, std::span<const SharedChange> ownOnServer, int highestSeqOnServer,
                    int& taken);
  // The server's log is not the one the changes came from, or lost changes: every change is
  // taken again from the start, every QSO of this position goes to the server again, and
  // the ones the server holds that this log deleted go as deletions, and those it never had
  // are taken back; one commit. Here and at meetServer a QSO of this position the server
  // holds deleted is deleted in the log too. `taken` counts the QSOs changed in the log.
  Status startOverWith(const std::string& serverId, std::span<const SharedChange> ownOnServer, int& taken);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvl
