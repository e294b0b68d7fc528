// KVL.INI's [cabrillo] section as an entrant may write it: the tags it gives, or the fault
// named with the line and the key, which leaves every tag of the section out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cabrillo_settings.h"
#include "data/kvl_ini.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

TEST(CabrilloSettings, GivesTheHeaderTagsOrNamesTheFault) {
  const std::string HoursFault = "KVL.INI line 2, [cabrillo] contest-hours: not a whole number of hours from 1 to 240";
  struct Case {
    const char* name;
    std::string contents;
    // Whether the section is there at all after reading. One fault drops it whole: "name = Pat" is
    // valid, yet the bad power on the line after it leaves no section.
    bool on;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"no section", "[backup]\n", false, {}},
      {"every key",
       "[cabrillo]\ncategory-power = low\ncategory-station = Mobile\noperators = N6ZZ K6AB\n"
       "name = Pat Smith\naddress = 1 Main St\naddress = Springfield\nemail = n6zz@example.org\n"
       "club = Mother Lode DX\nsoapbox = Fun from the car\n",
       true,
       {}},
      {"four address lines", "[cabrillo]\naddress=a\naddress=b\naddress=c\naddress=d\n", true, {}},
      {"a fifth address line",
       "[cabrillo]\naddress=a\naddress=b\naddress=c\naddress=d\naddress=e\n",
       false,
       {"KVL.INI line 6, [cabrillo] address: at most 4 address lines"}},
      {"a power the format does not know",
       "[cabrillo]\nname = Pat\ncategory-power = 100W\n",
       false,
       {"KVL.INI line 3, [cabrillo] category-power: not a Cabrillo CATEGORY-POWER value"}},
      {"a station the format does not know",
       "[cabrillo]\ncategory-station = car\n",
       false,
       {"KVL.INI line 2, [cabrillo] category-station: not a Cabrillo CATEGORY-STATION value"}},
      {"unknown key",
       "[cabrillo]\ncategory-band = 40M\n",
       false,
       {"KVL.INI line 2, [cabrillo] category-band: unknown key"}},
      {"a key given twice",
       "[cabrillo]\nname = Pat\nname = Sam\n",
       false,
       {"KVL.INI line 3, [cabrillo] name: given twice"}},
      {"an empty value", "[cabrillo]\nclub =\n", false, {"KVL.INI line 2, [cabrillo] club: no value given"}},
      {"the contest's hours", "[cabrillo]\ncontest-hours = 240\n", true, {}},
      {"no hours", "[cabrillo]\ncontest-hours = 0\n", false, {HoursFault}},
      {"hours beyond ten days", "[cabrillo]\ncontest-hours = 241\n", false, {HoursFault}},
      {"hours that are no number", "[cabrillo]\ncontest-hours = 30h\n", false, {HoursFault}},
      {"hours with a sign", "[cabrillo]\ncontest-hours = -5\n", false, {HoursFault}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "KVL.INI", c.contents);
    const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
    std::vector<std::string> problems;
    // Comparing the finished texts checks the line number, section and key along with the reason,
    // and the list comparison also catches a surplus problem.
    for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(ini.cabrillo.has_value(), c.on);
  }
}

// Upper case is applied to the two categories alone. Each address key adds one entry in file
// order, and a comma does not split it: "Springfield, CA" stays a single line.
TEST(CabrilloSettings, CategoriesAreTakenInUpperCaseAndTextsAsWritten) {
  TempDir dir;
  WriteFileBytes(dir / "KVL.INI",
                 "[cabrillo]\ncategory-power = qrp\ncategory-station = rover-limited\n"
                 "name = Pat Smith\naddress = 1 Main St\naddress = Springfield, CA\n");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  // Stops the test here if the section was refused, since the checks below dereference it.
  ASSERT_TRUE(ini.cabrillo);
  EXPECT_EQ(ini.cabrillo->categoryPower, "QRP");
  EXPECT_EQ(ini.cabrillo->categoryStation, "ROVER-LIMITED");
  EXPECT_EQ(ini.cabrillo->name, "Pat Smith");
  EXPECT_EQ(ini.cabrillo->address, (std::vector<std::string>{"1 Main St", "Springfield, CA"}));
}

// Calls TakeCabrilloKey directly, without a file. It returns nothing when it takes the value,
// otherwise the bare reason; the line and key seen in the problem texts above are not part of it.
TEST(CabrilloSettings, TheContestLastsThirtyHoursUnlessTold) {
  CabrilloSettings settings;
  EXPECT_EQ(settings.hours(), 30);
  EXPECT_EQ(TakeCabrilloKey(settings, "contest-hours", "24"), std::nullopt);
  EXPECT_EQ(settings.hours(), 24);
  // Refused because the key was already taken with 24, although 30 is within the limits and equals
  // the default.
  EXPECT_EQ(TakeCabrilloKey(settings, "contest-hours", "30"), "given twice");
}

}  // namespace
}  // namespace kvl::test
