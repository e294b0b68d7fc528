// Whole sessions around the setup screen: what a changed location or data path does next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/setup_file.h"
#include "harness/program_fixture.h"

namespace kvl::test {
namespace {

// The screen at every wait for a key.
struct Wait {
  // Element 0 is an empty filler, so a screen row number is the index as it stands; only columns
  // need the step from 1-based to 0-based.
  std::vector<std::string> rows;  // rows[1] .. rows[25]
  int cursorRow;
  int cursorCol;
  std::string text(int row, int col, int length) const {
    return rows[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(col - 1),
                                                      static_cast<std::size_t>(length));
  }
};

// Records a whole session from the keyboard's beforeRead hook, so a test can look at screens that
// later ones have overwritten. It must be made before f.run(), and since the hook holds its
// address, it must stay alive and in place while keys are read.
class SessionLog {
 public:
  explicit SessionLog(ProgramFixture& f) : f_(f) {
    f.keyboard.beforeRead = [this](int) {
      Wait wait{{""}, f_.screen.cursorRow(), f_.screen.cursorCol()};
      for (int row = 1; row <= Screen::Rows; ++row) wait.rows.push_back(f_.screen.rowText(row));
      waits_.push_back(wait);
    };
  }
  // The waits of the main menu, and of the setup screen's menu, in order.
  std::vector<Wait> mainMenu() const { return Select(24, 1, "F1=Log"); }
  std::vector<Wait> setupMenu() const { return Select(21, 61, std::string(18, ' ') + "F3=Save"); }

 private:
  // A wait belongs to a menu when the cursor is at the menu's prompt and row 25 begins with its
  // key bar. Waits inside an item's field have the cursor elsewhere and drop out.
  std::vector<Wait> Select(int row, int col, const std::string& keyBar) const {
    std::vector<Wait> selected;
    for (const Wait& w : waits_) {
      if (w.cursorRow == row && w.cursorCol == col && w.rows[25].rfind(keyBar, 0) == 0) selected.push_back(w);
    }
    return selected;
  }
  ProgramFixture& f_;
  std::vector<Wait> waits_;
};

TEST(LeavingSetup, AChangedLocationThenEscRestartsWithTheSavedLocation) {
  ProgramFixture f;
  f.writeSetup("K6XX", "NV");
  SessionLog log(f);
  // The changes are left with Esc, unsaved. The second visit to the setup screen is there to show
  // what the restart loaded, and the last Esc ends the session from the main menu.
  f.keyboard.press(Keys::Function(3)).type("1\rn0new\r2\rscla\r").press(Keys::Esc);
  f.keyboard.press(Keys::Function(3)).press(Keys::Esc).press(Keys::Esc);
  f.keyboard.escapesAfterScript = 0;
  f.run();
  ASSERT_FALSE(f.exhausted);

  const std::vector<Wait> setup = log.setupMenu();
  ASSERT_GE(setup.size(), 4u);
  EXPECT_EQ(setup[2].text(5, 47, 5), "N0NEW") << "before leaving, the change was in force";
  // The last recorded menu belongs to the second visit, however many waits came before it.
  EXPECT_EQ(setup.back().text(5, 47, 5), "K6XX ") << "the restart dropped every unsaved change";
  EXPECT_EQ(setup.back().text(6, 47, 5), "NV   ");
  const std::vector<Wait> main = log.mainMenu();
  // The main menu waits three times: at the start, after the restart and after the second visit to
  // setup.
  ASSERT_EQ(main.size(), 3u);
  EXPECT_EQ(main[1].text(4, 4, 3), "ALA") << "the county list, as for NV";
}

TEST(LeavingSetup, AChangedLocationThenF3RestartsWithTheNewLocationAndItsList) {
  ProgramFixture f;
  f.writeSetup("K6XX", "NV");
  SessionLog log(f);
  // The same change as in the test above, but F3 writes it to KVL.SYS before the restart reads
  // that file.
  f.keyboard.press(Keys::Function(3)).type("2\rscla\r").press(Keys::Function(3));
  f.keyboard.press(Keys::Function(3)).press(Keys::Esc).press(Keys::Esc);
  f.keyboard.escapesAfterScript = 0;
  f.run();
  ASSERT_FALSE(f.exhausted);

  const std::vector<Wait> main = log.mainMenu();
  ASSERT_EQ(main.size(), 3u);
  EXPECT_EQ(main[0].text(4, 4, 3), "ALA");
  EXPECT_EQ(main[1].text(4, 4, 2), "AK") << "a county station counts the states and provinces";
  EXPECT_EQ(main[1].text(8, 4, 2), "CA");
  const std::vector<Wait> setup = log.setupMenu();
  ASSERT_GE(setup.size(), 2u);
  EXPECT_EQ(setup.back().text(6, 47, 10), "SCLA  (CA)");
}

// This function hides the type of the same name, which is why the type is written kvl::Qso here.
kvl::Qso Qso(int seq, const std::string& call) {
  kvl::Qso q;
  q.seq = seq;
  q.band = Band::B20;
  q.mode = Mode::Cw;
  q.time = 1600;
  q.call = call;
  q.number = 1;
  q.location = "SCLA";
  return q;
}

// Writes only KVL.MDB, with sequence numbers from 1. The store goes out of scope here, before the
// session opens the log. A failed ASSERT leaves this function but not the test that called it.
void MakeLog(const std::filesystem::path& dir, const std::vector<std::string>& calls) {
  std::filesystem::create_directory(dir);
  LogStore store;
  ASSERT_TRUE(store.create(dir / "KVL.MDB").ok());
  for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_TRUE(store.insert(Qso(static_cast<int>(i) + 1, calls[i])).ok());
}

TEST(LeavingSetup, AChangedDataPathReopensTheLogThere) {
  ProgramFixture f;
  // The logs differ in length, one QSO against two, so the count on the main screen tells which of
  // them is open.
  MakeLog(f.file("a"), {"W1AW"});
  MakeLog(f.file("b"), {"K1AA", "K2BB"});
  StationSettings settings;
  settings.stationCall = "K6XX";
  settings.location = "NV";
  settings.dataPath = "a/";
  {
    SetupFile file;
    ASSERT_TRUE(file.open(f.file("KVL.SYS")).ok());
    ASSERT_TRUE(file.writeRecord(BuildSetupRecord(settings)).ok());
  }

  SessionLog log(f);
  // The first visit changes to b/ and leaves with Esc, so b/ is in force in memory while KVL.SYS
  // still says a/. The second goes back to a/ and saves.
  f.keyboard.press(Keys::Function(3)).type("13\rb\r").press(Keys::Esc);
  f.keyboard.press(Keys::Function(3)).type("13\ra\r").press(Keys::Function(3));
  f.keyboard.press(Keys::Esc);
  f.keyboard.escapesAfterScript = 0;
  f.run();
  ASSERT_FALSE(f.exhausted);

  const std::vector<Wait> main = log.mainMenu();
  ASSERT_EQ(main.size(), 3u);
  EXPECT_EQ(main[0].text(13, 76, 4), "   1") << "the log in a/";
  EXPECT_EQ(main[1].text(13, 76, 4), "   2") << "the log in b/, reopened after Esc";
  EXPECT_EQ(main[2].text(13, 76, 4), "   1") << "back in a/, after saving";
  // MakeLog made no KVL.DAT, so this one comes from the session having opened the log in b/.
  EXPECT_TRUE(std::filesystem::exists(f.file("b/KVL.DAT")));
  EXPECT_FALSE(std::filesystem::exists(f.file("KVL.MDB"))) << "never opened in the current directory";
  SetupFile saved;
  ASSERT_TRUE(saved.open(f.file("KVL.SYS")).ok());
  EXPECT_EQ(DeriveSettings(saved.readRecord()).dataPath, "a/");
}

}  // namespace
}  // namespace kvl::test
