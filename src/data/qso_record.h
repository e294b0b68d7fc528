// One logged contact: the 35-byte record of eight fixed-width text columns, and what the log
// keeps beside it for the entry files.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

struct QsoRecord {
  static constexpr std::size_t SeqWidth = 4, BandWidth = 3, ModeWidth = 2, GmtWidth = 4, CallsignWidth = 12,
                               NumberWidth = 4, MultiplierWidth = 5, NewMultWidth = 1;
  static constexpr std::size_t Size = 35;

  // Every column always holds exactly its width; assign through set() to keep it so.
  std::string Seq = std::string(SeqWidth, ' ');
  std::string Band = std::string(BandWidth, ' ');
  std::string Mode = std::string(ModeWidth, ' ');
  std::string Gmt = std::string(GmtWidth, ' ');
  std::string Callsign = std::string(CallsignWidth, ' ');
  std::string Number = std::string(NumberWidth, ' ');
  std::string Multiplier = std::string(MultiplierWidth, ' ');
  std::string NewMult = std::string(NewMultWidth, ' ');

  // Kept beside the record, never part of its 35 bytes; empty when not known (every QSO
  // stored before the log had these columns).
  std::string Freq;          // the radio's frequency in Hz when the QSO was stored, decimal digits
  std::string SentLocation;  // the location this station sent, as the setup's location code
  std::string QsoDate;       // the QSO's UTC date, YYYYMMDD
  // In a shared log: the position that logged the QSO ("0".."9") and the identifier it was
  // given then, which stays the QSO's on every position; both empty in a log of one position.
  std::string Position;
  std::string Uuid;
  // Where the station stood, in degrees with six decimals ("37.354123", "-121.955001").
  std::string MyLat;
  std::string MyLon;

  // Assigns a text to a column the way the record is written: left-justified,
  // blank-padded, cut to the column's width.
  void setSeq(std::string_view t) { Set(Seq, t, SeqWidth); }
  void setBand(std::string_view t) { Set(Band, t, BandWidth); }
  void setMode(std::string_view t) { Set(Mode, t, ModeWidth); }
  void setGmt(std::string_view t) { Set(Gmt, t, GmtWidth); }
  void setCallsign(std::string_view t) { Set(Callsign, t, CallsignWidth); }
  void setNumber(std::string_view t) { Set(Number, t, NumberWidth); }
  void setMultiplier(std::string_view t) { Set(Multiplier, t, MultiplierWidth); }
  void setNewMult(std::string_view t) { Set(NewMult, t, NewMultWidth); }

  // A code as the Multiplier column stores it.
  static std::string FixedMultiplier(std::string_view code);

  // The 35 bytes of the eight columns in column order.
  std::string bytes() const;
  bool operator==(const QsoRecord&) const = default;

 private:
  static void Set(std::string& column, std::string_view text, std::size_t width);
};

}  // namespace kvl
