// One logged contact: the 35-byte record of eight fixed-width text columns.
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

  // The 35 bytes in column order.
  std::string bytes() const;
  bool operator==(const QsoRecord&) const = default;

 private:
  static void Set(std::string& column, std::string_view text, std::size_t width);
};

}  // namespace kvl
