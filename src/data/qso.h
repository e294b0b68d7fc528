// One logged contact as a value: what the operator logged, typed, with nothing of how the log
// stores it. The log's fixed-width columns are the encoding of this value on disk, made and
// read in one place (`data/qso_codec`); the texts the entry files and the screens show are
// made from it by `data/qso_text`.
//
// A log another program wrote, or one damaged, may hold in a column what KVL never writes
// there (another text, a number, a blob, NULL: each read as its text). What the value then
// carries, column by column:
//   seq            the number of the column's leading digits (blanks before them skipped); 0
//                  when there are none, a Seq KVL never gives
//   band, mode     Band::Other, Mode::Other for anything but the contest's stored texts
//   time           absent unless the column holds four digits; an impossible time of four
//                  digits (2460) is kept as it is, for the closing screen to name
//   number         absent for a blank column or any text that is not digits
//   call, location the text with its trailing blanks removed
//   newMultiplier  true only for the column's "*"
//   frequencyHz    absent unless the column holds decimal digits
//   date           absent unless the column holds a day of the calendar as YYYYMMDD
//   position       absent unless the column holds one digit
//   sentLocation, uuid  the text as stored
//   madeFrom       absent unless both its columns hold degrees as KVL writes them
//                  ("-122.123456": six decimals) within the globe's range
// Only a QSO that is changed (F2, F7's marks) is stored again, and then as KVL writes it; a
// QSO read and not changed keeps every byte another program gave it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/civil_date.h"

namespace kvl {

// The contest's bands in the log's order, and what is none of them.
enum class Band : std::uint8_t { Other, B160, B80, B40, B20, B15, B10, B6, B2 };
// The contest's modes, and what is neither.
enum class Mode : std::uint8_t { Other, Cw, Phone };

// Where the station stood, from its GPS receiver, in millionths of a degree (about 0.1 m):
// whole numbers, so that a place read back from its text is the place written.
struct StationPlace {
  std::int32_t latMicrodegrees = 0;  // north positive
  std::int32_t lonMicrodegrees = 0;  // east positive
  bool operator==(const StationPlace&) const = default;
};

struct Qso {
  int seq = 0;
  Band band = Band::Other;
  Mode mode = Mode::Other;
  std::optional<int> time;  // UTC as HHMM, 1702 for 17:02
  std::string call;
  std::optional<int> number;  // the number the station sent
  std::string location;       // the multiplier: the location code the station sent
  bool newMultiplier = false;
  // Beside the record's own columns; absent or empty in every QSO stored before the log had
  // them.
  std::optional<std::int64_t> frequencyHz;  // the radio's, when the QSO was stored
  std::string sentLocation;                 // the location this station sent, as its setup's code
  std::optional<CivilDate> date;            // the QSO's UTC date
  // In a shared log: the position that logged the QSO (0..9) and the identifier it was given
  // then, which stays the QSO's on every position; absent and empty in a log of one position.
  std::optional<int> position;
  std::string uuid;
  // The receiver's fix when the QSO was stored; absent without [gps] or without a fix.
  std::optional<StationPlace> madeFrom;

  bool operator==(const Qso&) const = default;
};

}  // namespace kvl
