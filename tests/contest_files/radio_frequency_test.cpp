// The radio's frequency kept with a QSO, as the Cabrillo line and the ADIF record carry it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_files/adif_export.h"
#include "contest_files/adif_reader.h"
#include "contest_files/cabrillo_fixture_log.h"
#include "contest_files/cabrillo_log.h"

namespace kvl::test {
namespace {

// One table of band and frequency pairs drives both tests, so the Cabrillo and ADIF forms are
// checked against the same QSOs. QsoOn turns a row into a QSO; one test compares the Cabrillo
// frequency column, the other writes an ADIF record and reads it back.
struct Case {
  const char* band;
  const char* freq;  // the log's Freq column
  const char* cabrillo;
  const char* adif;  // empty: no FREQ field
};

// Cabrillo drops the part below a kilohertz, 1830500 to 1830, and pads to five characters. From 6
// m up it gives the band in megahertz. A 20 m frequency on a 40 m QSO is ignored: Cabrillo falls
// back to 7000 and ADIF has no FREQ.
const std::vector<Case> Cases = {
    {" 20", "14250000", "14250", "14.250000"},
    {"160", "1830500", " 1830", "1.830500"},
    {" 10", "28450000", "28450", "28.450000"},
    {" 40", "", " 7000", ""},
    {" 40", "14250000", " 7000", ""},
    {"  6", "50125000", "   50", "50.125000"},
    {"  2", "144300000", "  144", "144.300000"},
    {" 20", "junk", "14000", ""},
};

kvl::Qso QsoOn(const Case& c) {
  kvl::Qso qso = MakeQso(1, "PH", c.band, "K6XX", "CA", "1602", "0012");
  // Text such as "junk" must not reach std::stoll, which would throw; the QSO then keeps the
  // frequency MakeQso gave it.
  if (AllDigits(c.freq)) qso.frequencyHz = std::stoll(c.freq);
  return qso;
}

TEST(RadioFrequency, CabrilloGivesKilohertzBelowThirtyMegahertzAndTheBandOtherwise) {
  for (const Case& c : Cases) EXPECT_EQ(CabrilloQsoFrequency(QsoOn(c)), c.cabrillo) << c.band << " " << c.freq;
  const std::string line = CabrilloQsoLine(EntryStation(), QsoOn(Cases[0]), CalendarDay(2026, 10, 3));
  EXPECT_EQ(line.substr(0, 14), "QSO: 14250 PH ") << line;
}

TEST(RadioFrequency, AdifGivesMegahertzWhereTheLogKeptIt) {
  for (const Case& c : Cases) {
    const AdifFile file =
        ReadAdif(AdifHeader() + "\r\n" + AdifRecord(EntryStation(), QsoOn(c), CalendarDay(2026, 10, 3)));
    ASSERT_TRUE(file.errors.empty()) << ::testing::PrintToString(file.errors);
    ASSERT_EQ(file.records.size(), 1u);
    const AdifFields& fields = file.records[0];
    const auto freq = fields.find("FREQ");
    // A missing field is read as empty text, to match the rows that expect no FREQ.
    EXPECT_EQ(freq == fields.end() ? std::string() : freq->second, c.adif) << c.band << " " << c.freq;
  }
}

}  // namespace
}  // namespace kvl::test
