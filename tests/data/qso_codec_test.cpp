/*
 * Checks the conversion between a Qso's typed values and the text columns the log stores, in both
 * directions. Encoding is held to exact bytes, so a shifted column or a changed fill fails.
 * Decoding is fed text the encoder would not write, to fix which malformed values become absent,
 * zero or Other. Round trips join the two by encoding a value, decoding it and comparing the whole
 * Qso. The tests share no changing state and can run in any order.
 */
#include "data/qso_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "data/qso_text.h"

namespace kvl::test {
namespace {

// Sets the raw column texts without going through EncodeQso, so a case can hold text the encoder
// would not produce. The eight strings follow the column order of the record, and two swapped
// arguments would still compile.
QsoRecord Stored(std::string seq, std::string band, std::string mode, std::string gmt, std::string call,
                 std::string number, std::string location, std::string newMult) {
  QsoRecord r;
  r.setSeq(seq);
  r.setBand(band);
  r.setMode(mode);
  r.setGmt(gmt);
  r.setCallsign(call);
  r.setNumber(number);
  r.setMultiplier(location);
  r.setNewMult(newMult);
  return r;
}

// The call has eleven characters and the location five, so the encoded record shows one blank of
// fill after the call and none after the location. No place is set here.
Qso Logged() {
  Qso q;
  q.seq = 37;
  q.band = Band::B80;
  q.mode = Mode::Cw;
  q.time = 1702;
  q.call = "W6/N0CALL/M";
  q.number = 12;
  q.location = "SCRUZ";
  q.newMultiplier = true;
  q.frequencyHz = 3'525'000;
  q.sentLocation = "LAX";
  q.date = CivilDate{2027, 1, 3};
  q.position = 1;
  q.uuid = "0b8f7c1e-3d2a-4c5b-9e6f-1a2b3c4d5e6f";
  return q;
}

TEST(QsoCodec, StoresTheRecordKvlHasAlwaysWritten) {
  const QsoRecord r = EncodeQso(Logged());
  // Split by column this is 0037, " 80", CW, 1702, the call filled to twelve, 0012, SCRUZ and the
  // mark. The frequency and the columns checked after it lie outside these 35 characters.
  EXPECT_EQ(r.bytes(), "0037 80CW1702W6/N0CALL/M 0012SCRUZ*");
  EXPECT_EQ(r.Freq, "3525000");
  EXPECT_EQ(r.SentLocation, "LAX");
  EXPECT_EQ(r.QsoDate, "20270103");
  EXPECT_EQ(r.Position, "1");
  EXPECT_EQ(r.Uuid, Logged().uuid);
  EXPECT_EQ(DecodeQso(r), Logged());
}

TEST(QsoCodec, WhatIsAbsentIsStoredBlankAndReadBackAbsent) {
  Qso q;
  q.seq = 1;
  q.band = Band::B2;
  q.mode = Mode::Phone;
  q.time = 2460;  // impossible, and kept as stored
  q.call = "K6ABC";
  const QsoRecord r = EncodeQso(q);
  // The 17 blanks are 7 to fill the call, 4 for the number, 5 for the location and 1 for the mark.
  // The columns beside the record are left empty instead of being filled with blanks.
  EXPECT_EQ(r.bytes(), "0001  2PH2460K6ABC" + std::string(17, ' '));
  EXPECT_EQ(r.Freq, "");
  EXPECT_EQ(r.QsoDate, "");
  EXPECT_EQ(r.Position, "");
  EXPECT_EQ(DecodeQso(r), q);
}

TEST(QsoCodec, EveryBandAndModeOfTheContestRoundTrips) {
  // The loop relies on the bands being numbered without gaps from 1 up to B2. A band added after
  // B2 would not be covered until this limit moves.
  for (int b = 1; b <= static_cast<int>(Band::B2); ++b) {
    const Band band = static_cast<Band>(b);
    EXPECT_EQ(BandOfText(BandText(band)), band) << b;
  }
  EXPECT_EQ(ModeOfText(ModeText(Mode::Cw)), Mode::Cw);
  EXPECT_EQ(ModeOfText(ModeText(Mode::Phone)), Mode::Phone);
}

// Another program's log, or a damaged one: each column reads as the value's comment says.
TEST(QsoCodec, ReadsWhatKvlNeverWrites) {
  const struct {
    QsoRecord stored;
    int seq;
    Band band;
    Mode mode;
    std::optional<int> time, number;
    std::string call, location;
    bool newMultiplier;
  } cases[] = {
      {Stored("0042", " 80", "CW", "0902", "N0CALL", "0012", "LAX", "*"), 42, Band::B80, Mode::Cw, 902, 12, "N0CALL",
       "LAX", true},
      {Stored("  7", "80", "cw", "9:02", " N0CALL", "12", "LAX ", "x"), 7, Band::Other, Mode::Other, std::nullopt, 12,
       " N0CALL", "LAX", false},
      {Stored("12ab", "30m", "RT", "", "", "  ", "", " "), 12, Band::Other, Mode::Other, std::nullopt, std::nullopt, "",
       "", false},
      {Stored("X", "  6", "PH", "12a4", "K6ABC", "5NN", "SF", ""), 0, Band::B6, Mode::Phone, std::nullopt, std::nullopt,
       "K6ABC", "SF", false},
  };
  for (const auto& c : cases) {
    const Qso q = DecodeQso(c.stored);
    SCOPED_TRACE(c.stored.bytes());
    // Seq is read leniently: leading blanks are skipped and reading stops at the first other
    // character, so "  7" gives 7, "12ab" gives 12 and "X" gives 0.
    EXPECT_EQ(q.seq, c.seq);
    // Band and mode must match the stored text exactly: "80" without its leading blank and "cw" in
    // small letters both read as Other.
    EXPECT_EQ(q.band, c.band);
    EXPECT_EQ(q.mode, c.mode);
    // A time or number with a character that is no digit is absent, not cut short: "12a4" gives no
    // time and "5NN" no number, while the short "12" is still 12.
    EXPECT_EQ(q.time, c.time);
    EXPECT_EQ(q.number, c.number);
    // A leading blank of the call is kept, but the location loses its trailing one. Only "*" marks
    // a new multiplier; "x" does not.
    EXPECT_EQ(q.call, c.call);
    EXPECT_EQ(q.location, c.location);
    EXPECT_EQ(q.newMultiplier, c.newMultiplier);
  }
}

TEST(QsoCodec, ReadsTheColumnsBesideTheRecordStrictly) {
  const struct {
    std::string freq, date, position;
    std::optional<std::int64_t> frequencyHz;
    std::optional<CivilDate> day;
    std::optional<int> at;
  } cases[] = {
      {"14025000", "20240229", "0", 14'025'000, CivilDate{2024, 2, 29}, 0},
      {"", "", "", std::nullopt, std::nullopt, std::nullopt},
      {"14.025", "20230229", "10", std::nullopt, std::nullopt, std::nullopt},
      {"-7", "2027013", "A", std::nullopt, std::nullopt, std::nullopt},
      {"14250k", "", "", std::nullopt, std::nullopt, std::nullopt},
      {" 14250000", "", "", std::nullopt, std::nullopt, std::nullopt},
      {"99999999999999999999999", "20271301", " ", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    QsoRecord r;
    r.Freq = c.freq;
    r.QsoDate = c.date;
    r.Position = c.position;
    const Qso q = DecodeQso(r);
    SCOPED_TRACE(c.freq + "/" + c.date + "/" + c.position);
    // The frequency must be digits alone and fit 64 bits, so a point, a sign, a leading blank, a
    // trailing letter or an overflow makes it absent.
    EXPECT_EQ(q.frequencyHz, c.frequencyHz);
    // The date needs eight digits and a day that exists: 20240229 is read, while 20230229, the
    // seven digits 2027013 and month 13 are not.
    EXPECT_EQ(q.date, c.day);
    // A position is a single digit, so "10" is refused, and "0" is a real position distinct from
    // an absent one.
    EXPECT_EQ(q.position, c.at);
  }
}

// Degrees are written with six decimals; anything else, or a place off the globe, is no place.
TEST(QsoCodec, ThePlaceIsReadOnlyAsKvlWritesItAndRoundTrips) {
  // Places are held in millionths of a degree: 37.354123 becomes 37354123. The sign must survive a
  // whole part of zero, as -0.000001 becomes -1. The limits 90 and 180 are themselves allowed, and
  // one missing half makes the whole place absent.
  const struct {
    std::string lat, lon;
    std::optional<StationPlace> place;
  } cases[] = {
      {"37.354123", "-121.955001", StationPlace{37'354'123, -121'955'001}},
      {"-0.000001", "0.000000", StationPlace{-1, 0}},
      {"90.000000", "-180.000000", StationPlace{90'000'000, -180'000'000}},
      {"90.000001", "0.000000", std::nullopt},
      {"0.000000", "180.000001", std::nullopt},
      {"37.35412", "-121.955001", std::nullopt},
      {"37.354123", "", std::nullopt},
      {"", "", std::nullopt},
      {"+37.354123", "-121.955001", std::nullopt},
      {"37,354123", "-121.955001", std::nullopt},
      {"1000.000000", "0.000000", std::nullopt},
      {".354123", "0.000000", std::nullopt},
      {"--1.000000", "0.000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat + " " + c.lon);
    QsoRecord r;
    r.MyLat = c.lat;
    r.MyLon = c.lon;
    const Qso q = DecodeQso(r);
    EXPECT_EQ(q.madeFrom, c.place);
    // A refused text has no place to write back, so only the accepted ones are checked for the
    // same text in return.
    if (!c.place) continue;
    const QsoRecord written = EncodeQso(q);
    EXPECT_EQ(written.MyLat, c.lat);
    EXPECT_EQ(written.MyLon, c.lon);
  }
  EXPECT_EQ(EncodeQso(Qso{}).MyLat + EncodeQso(Qso{}).MyLon, "") << "no fix, no place";
}

TEST(QsoText, FormatsValuesAsTheLogShowsThem) {
  EXPECT_EQ(SeqText(7), "0007");
  EXPECT_EQ(BandText(Band::B160), "160");
  EXPECT_EQ(BandText(Band::B10), " 10");
  EXPECT_EQ(BandText(Band::Other), "   ");
  EXPECT_EQ(ModeText(Mode::Phone), "PH");
  EXPECT_EQ(TimeText(5), "0005");
  // Absent times and numbers become four blanks because they fill fixed columns of the record. An
  // absent date becomes empty text, since its column lies outside them.
  EXPECT_EQ(TimeText(std::nullopt), "    ");
  EXPECT_EQ(NumberText(38), "0038");
  EXPECT_EQ(NumberText(std::nullopt), "    ");
  EXPECT_EQ(DateText(CivilDate{2027, 1, 3}), "20270103");
  EXPECT_EQ(DateText(std::nullopt), "");
}

}  // namespace
}  // namespace kvl::test
