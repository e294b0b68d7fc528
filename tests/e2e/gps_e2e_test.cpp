// The built kvl under tmux with a real gpsd reading a receiver the test plays: a drive from
// Santa Clara County into San Mateo County across the real line, the panel following it, the
// move offered on row 24 and made with F4 Enter, a stop on the line logged for both counties,
// a lost fix and a stopped gpsd told on the panel, and the entry files with the places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/gpsd_process.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int PaneCols = 120;
constexpr int PaneRows = 30;

struct Place {
  double lat, lon;
};
// On a road from Palo Alto to Redwood City: clear in Santa Clara County, within the shapes'
// accuracy of the San Mateo line, and clear in San Mateo County.
constexpr Place InSantaClara{37.4000, -122.1000};
constexpr Place OnTheLine{37.4500, -122.1600};
constexpr Place InSanMateo{37.5000, -122.2200};
// A little further on, where the panel tells another distance from the line.
constexpr Place FurtherInSanMateo{37.5100, -122.2300};
// What the panel says of the line behind once the receiver is clear of it at each place.
constexpr const char* ClearInSanMateo = "SCLA line 7.2 km";
constexpr const char* ClearFurtherInSanMateo = "SCLA line 8.6 km";

// The receiver's clock: each epoch one second on from the last, from 22:00:00 UTC.
class Receiver {
 public:
  explicit Receiver(GpsdReceiver& gpsd) : gpsd_(gpsd) {}
  void stay(Place place, int seconds) {
    std::string sentences;
    for (int i = 0; i < seconds; ++i) sentences += NmeaFix(place.lat, place.lon, clock_++);
    gpsd_.send(sentences);
  }
  // From `from` to `to` in `steps` epochs.
  void drive(Place from, Place to, int steps) {
    std::string sentences;
    for (int i = 1; i <= steps; ++i) {
      const double f = static_cast<double>(i) / steps;
      sentences += NmeaFix(from.lat + (to.lat - from.lat) * f, from.lon + (to.lon - from.lon) * f, clock_++);
    }
    gpsd_.send(sentences);
  }
  void loseFix() {
    const int second = clock_;
    clock_ += 2;
    gpsd_.send(NmeaNoFix(second) + NmeaNoFix(second + 1));
  }

 private:
  GpsdReceiver& gpsd_;
  int clock_ = 22 * 3600;
};

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

void LeaveTheEntryLine(TmuxSession& session) {
  session.sendKeys({"Escape"});
  // A pause after Esc, so the next key is not read as Alt with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool Near(const std::optional<StationPlace>& place, Place expected) {
  return place && std::abs(place->latMicrodegrees - std::lround(expected.lat * 1e6)) <= 1 &&
         std::abs(place->lonMicrodegrees - std::lround(expected.lon * 1e6)) <= 1;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(GpsEndToEnd, TheDriveAcrossTheLineIsFollowedOfferedMovedAndLoggedForBothCountiesOnTheLine) {
  const std::optional<std::string> binary = BuiltKvl();
  if (!TmuxSession::Available() || !GpsdReceiver::Available()) GTEST_SKIP() << "needs tmux, gpsd and gpsfake";
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  GpsdReceiver gpsd;
  Receiver receiver(gpsd);
  TempDir dir;
  WriteStation(dir.path(), Station("N6ZZ", "SCLA"));
  WriteFileBytes(dir / "KVL.INI", "[gps]\nserver = " + gpsd.server() + "\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, PaneRows);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  ASSERT_TRUE(session.waitFor("GPS: no fix")) << "gpsd has a receiver without a fix: " << session.capture();

  // In Santa Clara County: the panel names it, the line ahead and the fix's age.
  receiver.stay(InSantaClara, 3);
  ASSERT_TRUE(session.waitFor("GPS SCLA")) << session.capture();
  EXPECT_TRUE(session.waitFor("SMAT line 7.")) << session.capture();
  EXPECT_TRUE(session.waitFor("Fix ")) << session.capture();

  // A stop on the line is told as near it, and no move is offered there however long.
  receiver.drive(InSantaClara, OnTheLine, 10);
  receiver.stay(OnTheLine, 40);
  ASSERT_TRUE(session.waitFor("near the SCLA/SMAT line (\u00b12 km)")) << session.capture();

  // Across the line and 30 s on, row 24 offers the move; the station is still in SCLA.
  // gpsd hands on fixes faster than the loop takes them, and the program counts the stay from
  // the first fix it sees clear in the county: that fix has to be seen before the stay is sent.
  receiver.drive(OnTheLine, InSanMateo, 10);
  ASSERT_TRUE(session.waitFor(ClearInSanMateo)) << session.capture();
  EXPECT_EQ(session.row(24).find("GPS: now in"), std::string::npos) << "not before 30 s: " << session.row(24);
  receiver.stay(InSanMateo, 35);
  ASSERT_TRUE(RowShows(session, 24, "GPS: now in SMAT. F4 Enter moves the station to SMAT")) << session.capture();
  EXPECT_TRUE(session.waitFor("County SCLA  F4=Move")) << session.capture();

  // F4 offers the receiver's county; Enter moves the station there.
  session.sendKeys({"F4"});
  ASSERT_TRUE(RowShows(session, 24, "New county: _____  Enter: SMAT from the GPS")) << session.capture();
  session.sendKeys({"Enter"});
  ASSERT_TRUE(RowShows(session, 24, "Station location now SMAT")) << session.capture();
  ASSERT_TRUE(session.waitFor("County SMAT  F4=Move")) << session.capture();
  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", "w7abc", "1", "nv"});
  ASSERT_TRUE(RowShows(session, 17, "W7ABC")) << session.capture();
  LeaveTheEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  // Back on the line, F4 takes both counties; the next contact is a QSO for each.
  receiver.drive(InSanMateo, OnTheLine, 10);
  receiver.stay(OnTheLine, 2);
  ASSERT_TRUE(session.waitFor("near the SCLA/SMAT line")) << session.capture();
  session.sendKeys({"F4"});
  ASSERT_TRUE(RowShows(session, 24, "Enter: SCLA from the GPS")) << session.capture();
  TypeFields(session, {"scla/smat"});
  ASSERT_TRUE(RowShows(session, 24, "Station on the SCLA/SMAT line: each QSO is logged for both")) << session.capture();
  EXPECT_TRUE(session.waitFor("County SCLA/SMAT  F4=Move")) << session.capture();
  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", "k6xyz", "2", "az"});
  ASSERT_TRUE(RowShows(session, 18, "K6XYZ")) << session.capture();
  LeaveTheEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  // A lost fix and a stopped gpsd are shown on the panel.
  receiver.loseFix();
  ASSERT_TRUE(session.waitFor("GPS: no fix")) << session.capture();
  gpsd.stop();
  ASSERT_TRUE(session.waitFor("GPS: no gpsd")) << session.capture();

  session.sendKeys({"F7"});
  ASSERT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
  session.sendText("y");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("Finished generating your Contest Log Entry.")) << session.capture();
  session.sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<kvl::Qso> qsos = ReadLog(dir.path() / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].sentLocation, "SMAT");
  EXPECT_TRUE(Near(qsos[0].madeFrom, InSanMateo));
  EXPECT_EQ((std::vector<int>{qsos[1].seq, qsos[2].seq}), (std::vector<int>{2, 3}));
  EXPECT_EQ((std::vector<std::string>{qsos[1].sentLocation, qsos[2].sentLocation}),
            (std::vector<std::string>{"SCLA", "SMAT"}));
  EXPECT_EQ(qsos[1].call + qsos[2].call, "K6XYZK6XYZ");
  EXPECT_TRUE(Near(qsos[1].madeFrom, OnTheLine));

  const std::string cabrillo = ReadFileBytes(dir.path() / "N6ZZ.CBR");
  EXPECT_EQ(Count(cabrillo, "K6XYZ"), 2u) << cabrillo;
  EXPECT_NE(cabrillo.find("N6ZZ          0002 SCLA  K6XYZ"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find("N6ZZ          0003 SMAT  K6XYZ"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find("CATEGORY-STATION: MOBILE"), std::string::npos) << cabrillo;
  const std::string adif = ReadFileBytes(dir.path() / "N6ZZ.ADI");
  EXPECT_EQ(Count(adif, "<MY_GRIDSQUARE:6>CM87"), 3u) << adif;
}

// With follow = auto the station moves on its own, but only while no QSO has begun, never to
// the two counties of a line, and says so.
TEST(GpsEndToEnd, FollowAutoMovesTheStationBetweenQsosAndNeverToALine) {
  const std::optional<std::string> binary = BuiltKvl();
  if (!TmuxSession::Available() || !GpsdReceiver::Available()) GTEST_SKIP() << "needs tmux, gpsd and gpsfake";
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  GpsdReceiver gpsd;
  Receiver receiver(gpsd);
  TempDir dir;
  WriteStation(dir.path(), Station("N6ZZ", "SCLA"));
  WriteFileBytes(dir / "KVL.INI", "[gps]\nserver = " + gpsd.server() + "\nfollow = auto\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), PaneCols, PaneRows);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  ASSERT_TRUE(session.waitFor("GPS: no fix")) << session.capture();
  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20"});

  // Half a minute on the line moves nothing.
  receiver.stay(OnTheLine, 40);
  ASSERT_TRUE(session.waitFor("near the SCLA/SMAT line")) << session.capture();
  EXPECT_TRUE(session.waitFor("County SCLA  F4=Move")) << session.capture();

  // A call being typed holds the station where it is; once the QSO is logged it moves.
  // The stay counts from the first fix the program sees clear in the county, and the move is
  // shown held only once the program has seen the stay's last fix and the panel has ticked since.
  session.sendText("w7abc");
  ASSERT_TRUE(RowShows(session, 16, "w7abc_")) << session.capture();
  receiver.drive(OnTheLine, InSanMateo, 5);
  ASSERT_TRUE(session.waitFor(ClearInSanMateo)) << session.capture();
  receiver.stay(InSanMateo, 35);
  receiver.stay(FurtherInSanMateo, 1);
  ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
    return screen.find(ClearFurtherInSanMateo) != std::string::npos && screen.find("Fix 0 s ago") == std::string::npos;
  })) << session.capture();
  EXPECT_NE(session.capture().find("County SCLA  F4=Move"), std::string::npos) << session.capture();
  // Logged, the QSO lets the station move at the next chance, with no further fix needed.
  session.sendKeys({"Enter"});
  TypeFields(session, {"1", "nv"});
  ASSERT_TRUE(RowShows(session, 17, "W7ABC")) << session.capture();
  ASSERT_TRUE(session.waitFor("County SMAT  F4=Move")) << session.capture();
  EXPECT_TRUE(RowShows(session, 24, "GPS: station moved to SMAT")) << session.capture();
  TypeFields(session, {"k6xyz", "2", "az"});
  ASSERT_TRUE(RowShows(session, 17, "K6XYZ")) << session.capture();
  LeaveTheEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<kvl::Qso> qsos = ReadLog(dir.path() / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].sentLocation, "SCLA") << "the QSO begun in SCLA is sent from there";
  EXPECT_EQ(qsos[1].sentLocation, "SMAT");
  EXPECT_EQ(ReadFileBytes(dir.path() / "KVL.SYS").substr(12, 5), "SMAT ");
}

}  // namespace
}  // namespace kvl::test
