// The shared log's journal in KVL.MDB beside the QSOs: the list for the server (KVLOUT), the
// last version given each of this position's QSOs (KVLVER) and the cursor on the server's
// changes with what belongs to it (KVLSYNC: the last change applied, the server's log it came
// from, the log's position, the log F5 replaced). The log store makes its changes to the
// QSOs and to this journal in one transaction; the journal itself opens none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/sqlite_handles.h"
#include "platform/status.h"

namespace kvl {

class SharedJournal {
 public:
  // Over the store's connection; `file` names the log in every failure.
  SharedJournal(SqliteConnection& db, std::filesystem::path file);

  bool prepare();  // once per open, after the schema is in place

  // A new version of the QSO `uuid`, put on the list (in place of a version already there).
  Status queue(const std::string& uuid);
  // Nothing when the list could not be counted, with SQLite's result code in `code`.
  std::optional<int> waitingCount(int& code);
  // Takes the version off the list, unless a newer one took its place since.
  Status markSent(const std::string& uuid, std::int64_t version);
  // Whether the QSO `uuid` is on the list; prepared once per meeting with the server.
  class WaitingLookUp {
   public:
    explicit WaitingLookUp(SharedJournal& journal);
    std::optional<bool> holds(const std::string& uuid);

   private:
    SqliteStatement statement_;
  };

  // The number of the last server change applied (0 before the first).
  std::optional<std::int64_t> lastApplied();
  Status setLastApplied(std::int64_t change);
  // Forgets every change applied: they are taken again from the server `serverId` on.
  Status startOverFrom(const std::string& serverId);

  // KVLSYNC's text columns, by our own names: ServerId, Position, Replaces ("" for none).
  std::optional<std::string> syncText(std::string_view column);
  Status rememberServer(const std::string& serverId) { return setSyncText("ServerId", serverId); }
  Status rememberPosition(const std::string& position) { return setSyncText("Position", position); }
  Status rememberReplacedLog(const std::string& logId) { return setSyncText("Replaces", logId); }

 private:
  Status sqliteFailure() const;
  Status setSyncText(std::string_view column, const std::string& text);

  SqliteConnection& db_;
  std::filesystem::path file_;
  SqliteStatement raiseVersion_, queue_, waitingCount_, sent_, lastChange_, setLastChange_;
};

}  // namespace kvl
