// A host-state mobile worked by an operator outside the host state counts once per band, mode
// and county: the location entered decides the dupe, and the panel lists the counties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/mobile_entry.h"

namespace kvl::test {
namespace {

// Each case seeds a log with three CW QSOs of the mobile N6XYZ, SCLA and LAX on 20 m and SMAT on
// 40 m, and types one entry until the keys run out. An expected message means the entry was held
// back: the count stays at 3 and the cursor waits in the location field. An empty message means it
// was logged and the next call field waits. The count is checked in memory and on disk, and the
// panel has to agree with both.
std::string LocationDupe(const std::string& seq, const std::string& gmt, const std::string& county) {
  return "Dupe of Seq " + seq + " (" + gmt + ") in " + county + ". Enter it again to log it all the same.";
}

// The panel's section after the hour bars, which the mobile's is while no CW goes out.
std::string MobileLines(const std::string& panel) {
  // If the heading is missing, the inner find gives npos, the outer one then finds nothing either,
  // and the result is empty.
  const std::size_t blank = panel.find("\n\n", panel.find("QSOs per hour"));
  if (blank == std::string::npos) return "";
  // The length takes in the section's last newline: with blank at 10 and the next empty line found
  // at 30, it copies 19 characters, 12 to 30.
  const std::string section = panel.substr(blank + 2, panel.find("\n\n", blank + 2) - blank - 1);
  return section == "\n" ? "" : section;
}

TEST(MobileDupe, TheLocationDecidesForAnOperatorOutsideTheHostState) {
  struct Case {
    const char* name;
    std::string station;
    std::vector<std::string> keys;  // after mode and band: CW on 20 m
    int qsos;                       // in the log afterwards
    std::string message;            // row 24 afterwards
    std::string panel;              // the panel's mobile lines; empty: none
  };
  const std::vector<kvl::Qso> logged = {LoggedQso(1, " 20", "N6XYZ", "SCLA", "1602"),
                                        LoggedQso(2, " 20", "N6XYZ", "LAX", "1630"),
                                        LoggedQso(3, " 40", "N6XYZ", "SMAT", "1640")};
  const std::string warning = "*** Warning - this is a dupe (unless N6XYZ has changed location)!";
  // SMAT was worked on 40 m only, so on 20 m it is new and logged at once. A line such as smat/lax
  // is held as a whole because of LAX; entered again it adds two QSOs, 3 + 2 = 5.
  const std::vector<Case> cases = {
      {"the same county is held back",
       "NV",
       {"n6xyz\r", "5\r", "scla\r"},
       3,
       LocationDupe("0001", "1602", "SCLA"),
       "N6XYZ 20 CW\nWorked in SCLA LAX\n"},
      {"the second county logged is named too",
       "NV",
       {"n6xyz\r", "5\r", "lax\r"},
       3,
       LocationDupe("0002", "1630", "LAX"),
       "N6XYZ 20 CW\nWorked in SCLA LAX\n"},
      {"the same county entered again is logged",
       "NV",
       {"n6xyz\r", "5\r", "scla\r", "scla\r"},
       4,
       "",
       "N6XYZ 20 CW\nWorked in SCLA LAX\n"},
      {"another county after the warning is logged",
       "NV",
       {"n6xyz\r", "5\r", "scla\r", "mono\r"},
       4,
       "",
       "N6XYZ 20 CW\nWorked in SCLA LAX MONO\nNew county MONO\n"},
      {"a new county is logged at once",
       "NV",
       {"n6xyz\r", "5\r", "smat\r"},
       4,
       "",
       "N6XYZ 20 CW\nWorked in SCLA LAX SMAT\nNew county SMAT\n"},
      {"the station with /M is the same station",
       "NV",
       {"n6xyz/m\r", "5\r", "scla\r"},
       3,
       LocationDupe("0001", "1602", "SCLA"),
       "N6XYZ/M 20 CW\nWorked in SCLA LAX\n"},
      {"a county line with a county worked before is held",
       "NV",
       {"n6xyz\r", "5\r", "smat/lax\r"},
       3,
       LocationDupe("0002", "1630", "LAX"),
       "N6XYZ 20 CW\nWorked in SCLA LAX\n"},
      {"the county line entered again logs both",
       "NV",
       {"n6xyz\r", "5\r", "smat/lax\r", "smat/lax\r"},
       5,
       "",
       "N6XYZ 20 CW\nWorked in SCLA LAX SMAT\nNew county SMAT\n"},
      {"a station never worked here: its first county",
       "NV",
       {"k6new\r", "5\r", "scla\r"},
       4,
       "",
       "K6NEW 20 CW\nWorked in SCLA\n"},
      {"an in-state operator logs the dupe as before", "CA", {"n6xyz\r", "5\r", "nv\r"}, 4, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MobileEntry e(c.station, logged);
    std::vector<std::string> keys = {"c\r", "20\r"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    // The entry line is still waiting for a key when this returns, which is why the cursor, row 24
    // and the panel can be read below.
    e.typeUntilWaiting(keys);
    EXPECT_EQ(e.p->totals.QsoCount, c.qsos);
    // This closes the program's log, reads KVL.MDB through a second store and opens the log again.
    EXPECT_EQ(e.storedQsos().size(), static_cast<std::size_t>(c.qsos));
    EXPECT_EQ(e.messageLine(), c.message);
    // Column 20 is the call field. Away from row 16 waitingAt() is negative, so a match also
    // proves that the entry line has the cursor.
    EXPECT_EQ(e.waitingAt(), c.message.empty() ? 20 : MobileEntry::LocationCol);
    EXPECT_EQ(e.f.screen.cell(24, 1).fg, c.message.empty() ? 7 : 15);
    EXPECT_EQ(MobileLines(e.panelText()), c.panel) << e.panelText();
  }
}

}  // namespace
}  // namespace kvl::test
