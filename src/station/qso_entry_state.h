// The working values of the QSO entry line, kept from one QSO to the next.
#pragma once

#include <optional>
#include <string>

#include "data/operating_settings.h"
#include "rules/dupe_rule.h"
#include "rules/location_dupe.h"

namespace kvl {

// The last and next sequence numbers and the QSO count are those of ContestTotals
// (LastSeq, QsoCount): one copy, so a reload of the totals cannot leave a stale one here.
struct QsoEntryState {
  std::string mode;  // "CW" or "PH"
  std::string band;  // a BandTable name
  // Mode and Band of the newest recent QSO; empty before the first and after Edit empties the list.
  std::string previousMode, previousBand;
  int nextSeq = 0;
  std::string nextSeqText;  // four digits with leading zeros
  std::string call;
  std::string time;    // four digits, UTC
  std::string number;  // four digits, or empty
  std::string location;
  std::string defaultCall, defaultNumber, defaultLocation;
  // The call field's text when a message key was pressed while Enter sends the messages: the
  // field opens with it again, and the messages name it until a call is taken.
  std::string callKept;
  bool completing = false;
  bool dupe = false;
  bool dupeShown = false;
  bool refusalShown = false;  // row 24 says why the location was refused
  DupeResult dupeResult;      // keeps the duplicate's Gmt, Seq and Number across a log search
  MobileCheck mobile;         // for an operator outside the host state: the station's locations
  bool cwActive = false;
  // Run or search as End last left it while Enter sends the messages; none until the line
  // first opens and takes KVL.INI's.
  std::optional<EnterSends> enterSends;
  std::string enterMark;     // the key bar's word on what Enter sends next, empty while it sends nothing
  bool voiceActive = false;  // phone with [voice]: the message keys play recordings
  bool messageKeysActive() const { return cwActive || voiceActive; }
};

}  // namespace kvl
