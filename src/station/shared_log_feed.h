// The shared log as the program sees it: the link to the server started once the log is
// open, this position's changes handed to it, and the other positions' changes applied to
// KVL.MDB and the totals only while the main screen or the entry line waits for a key.
#pragma once

#include <array>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/shared_change.h"
#include "data/shared_log_settings.h"
#include "platform/event_loop.h"
#include "sync/shared_log_link.h"

namespace kvl {

class Station;

struct SharedLogFeed {
  std::optional<SharedLogSettings> settings;  // nothing: a log of one position
  std::string serverName;                     // host and database, never the password
  std::unique_ptr<SharedLogLink> link;
  // Taken from the link, not yet in the log; a catch-up's thousands are never moved whole.
  std::deque<SharedChange> arrived;
  std::size_t sliceSize = 50;     // how many a slice applies, kept within a frame's share
  bool totalsUnsaved = false;     // the totals counted arrived changes that KVL.DAT does not hold yet
  std::int64_t readThrough = 0;   // the last change read from the server, skipped rows included
  bool readThroughStored = true;  // readThrough is in the log
  int refusedRows = 0;            // rows of the server skipped since the start
  ServerState state = ServerState::Connecting;
  ServerState told = ServerState::Connecting;  // the last state told on row 24
  std::string reason;
  int waiting = 0;  // this position's changes not yet on the server
  std::array<std::time_t, 10> lastNews{};
  int welcome = 0;                              // how many waits for a key may take news now
  bool linkStateDue = false;                    // the link told of its state since a wait last drew it
  bool arrivedDue = false;                      // news to apply came, or the next slice or try is due
  bool applyFailing = false;                    // the last try to store arrived news failed
  EventLoop::Watch retry;                       // the next try after a failure
  EventLoop::Watch nextSlice;                   // the next slice of a catch-up
  std::optional<ServerMeeting> pendingMeeting;  // met at a connect, not yet taken into the log
  bool met = false;  // the server was met since the start: this position's numbers are checked
  bool uncheckedTold = false;
  bool positionConflictTold = false;      // KVL.MDB is another position's log
  std::int64_t metAt = 0;                 // the server's clock at this run's first connect
  std::int64_t refusalTold = 0;           // the last refusal of another computer told here
  std::vector<PositionHolder> positions;  // every position held, from the last heartbeat
  std::time_t positionsRead = 0;
};

// Turns the shared log on for the settings of KVL.INI: the log is opened as this position.
void StartSharedLog(Station& station, const SharedLogSettings& settings);

// This position's changes not yet on the server go to the link (and the link is started
// when the log is open and it is not yet).
void SendWaitingChanges(Station& station);

// For the field the main screen or the entry line waits in, when the loop woke for the
// background: the link's state drawn and what arrived applied, a slice at a time.
void TakeSharedNews(Station& station);

// Held while the main screen or the entry line waits for a key: news waiting is applied at
// once and news arriving meanwhile through TakeSharedNews.
class SharedNewsWelcome {
 public:
  explicit SharedNewsWelcome(Station& station);
  ~SharedNewsWelcome();
  SharedNewsWelcome(const SharedNewsWelcome&) = delete;
  SharedNewsWelcome& operator=(const SharedNewsWelcome&) = delete;

 private:
  Station& station_;
};

}  // namespace kvl
