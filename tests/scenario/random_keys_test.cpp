// Random keys through the whole program, restarted after every Esc from the main menu as an
// operator would: it never gets stuck, never draws off the screen, whenever it has stopped
// KVL.DAT counts what KVL.MDB holds, and after every start the score box is the log's score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/kvl_app.h"
#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "data/totals_file.h"
#include "harness/program_fixture.h"
#include "rules/contest_totals.h"
#include "rules/number_format.h"
#include "rules/vocabulary.h"
#include "support/random_keys.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t KeysPerSeed = 45000;

enum class Station { FirstStart, OutOfStateCw, InStateCounty, InStateCw };

struct SeedCase {
  std::string name;
  std::uint64_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* out) { *out << c.name << " seed " << c.seed; }

// The station follows from the seed, so any seed replays through KVL_RANDOM_SEED alone.
const Station AnyStation[] = {Station::FirstStart, Station::OutOfStateCw, Station::InStateCounty, Station::InStateCw};
Station StationOf(std::uint64_t seed) { return AnyStation[seed % 4]; }

ExchangeWords ContestWords(Station station) {
  // A county or CA itself puts the station in the state, where it counts the states.
  std::vector<std::string> states, inStateLocations = {"CA"};
  for (std::string_view code : StateProvinceList) {
    if (code != "CA") states.emplace_back(code);
  }
  for (std::string_view code : CountyList) inStateLocations.emplace_back(code);
  std::vector<std::string> counties(inStateLocations.begin() + 1, inStateLocations.end());
  std::vector<std::string> statesWithCa(StateProvinceList.begin(), StateProvinceList.end());
  const bool inState = station == Station::InStateCounty || station == Station::InStateCw;
  if (inState) return ExchangeWords{statesWithCa, counties, inStateLocations, states};
  return ExchangeWords{counties, statesWithCa, states, inStateLocations};
}

void WriteStation(const fs::path& dir, Station station) {
  if (station == Station::FirstStart) return;  // no KVL.SYS at all, as on a first start
  StationSettings s;
  s.entryClass = "SO";
  s.startDate = "10/03/26";
  s.startTime = "1600";
  s.foreground = 15;
  switch (station) {
    case Station::OutOfStateCw:
      s.stationCall = "W1AW";
      s.location = "NV";
      s.cwSpeed = 30;
      s.cwPort = 1;
      break;
    case Station::InStateCounty:
      s.stationCall = "N6XX";
      s.location = "SCLA";
      break;
    default:
      s.stationCall = "K6ABC";
      s.location = "CA";
      s.cwSpeed = 25;
      s.cwPort = 2;
      s.gmtOffset = 8;
      break;
  }
  SetupFile file;
  ASSERT_TRUE(file.open(dir / "KVL.SYS").ok());
  ASSERT_TRUE(file.writeRecord(BuildSetupRecord(s)).ok());
}

// The titles and prompts by which the screen tells where the program is waiting.
const std::vector<std::pair<std::string, std::string>> ScreenMarks = {
    {"edit", " Edit "},
    {"search", " Search Log "},
    {"setup", " Setup Information "},
    {"initialize", "Initialize Log File? Yes/No:"},
    {"contest entry", " Generate Contest Log Entry "},
};

std::set<std::string> ScreensShown(const Screen& screen) {
  std::set<std::string> shown;
  std::string all;
  for (int row = 1; row <= Screen::Rows; ++row) all += screen.rowText(row) + "\n";
  for (const auto& [name, mark] : ScreenMarks) {
    if (all.find(mark) != std::string::npos) shown.insert(name);
  }
  if (screen.cursorRow() == 16) shown.insert("entry line");
  if (screen.cursorRow() == 24 && screen.rowText(25).starts_with("F1=Log")) shown.insert("main menu");
  return shown;
}

std::string Differences(const TotalsSnapshot& file, const TotalsSnapshot& rebuilt) {
  std::ostringstream out;
  for (int n = 1; n <= MultiplierCount; ++n) {
    if (file.multWorked[n] != rebuilt.multWorked[n]) {
      out << " record " << n << ": file " << file.multWorked[n] << ", log " << rebuilt.multWorked[n] << ";";
    }
  }
  for (int band = 1; band <= 8; ++band) {
    for (int mode = 1; mode <= 2; ++mode) {
      if (file.bandModeCount[band][mode] != rebuilt.bandModeCount[band][mode]) {
        out << " record " << TotalsFile::BandModeRecord(band, mode) << ": file " << file.bandModeCount[band][mode]
            << ", log " << rebuilt.bandModeCount[band][mode] << ";";
      }
    }
  }
  return out.str();
}

// The QSOs of a log, and what is wrong with them as records.
struct LogContents {
  std::vector<kvl::Qso> qsos;
  int highestSeq = 0;
  std::vector<std::string> faults;
};

LogContents ReadLogContents(const fs::path& file) {
  LogContents contents;
  LogStore log;
  if (Status opened = log.open(file); !opened) {
    contents.faults.push_back("KVL.MDB does not open: " + opened.message());
    return contents;
  }
  std::set<std::string> seqs;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    contents.qsos.push_back(record);
    if (ModeIndex(record.mode) == 0 || BandIndex(record.band) == 0) {
      contents.faults.push_back("a QSO with mode '" + std::string(ModeText(record.mode)) + "' and band '" +
                                std::string(BandText(record.band)) + "'");
    }
    if (!seqs.insert(SeqText(record.seq)).second)
      contents.faults.push_back("sequence number " + SeqText(record.seq) + " twice");
    contents.highestSeq = std::max(contents.highestSeq, static_cast<int>(LeadingNumber(SeqText(record.seq))));
  }
  return contents;
}

ContestTotals Rebuild(const std::vector<kvl::Qso>& qsos, const MultiplierChoice& choice) {
  ContestTotals totals;
  for (const kvl::Qso& qso : qsos) {
    ++totals.QsoCount;
    totals.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, choice);
  }
  totals.ComputeScore();
  return totals;
}

// KVL.DAT against the log it counts: the totals loaded from the one must be those rebuilt
// from the other, and the last sequence number issued never below one in the log (it is
// above it once the last QSO has been deleted).
std::vector<std::string> CompareTotalsFile(const fs::path& file, const LogContents& log, const ContestTotals& rebuilt) {
  if (!fs::exists(file)) return {"KVL.DAT is missing beside the log"};
  TotalsFile totalsFile;
  if (Status opened = totalsFile.open(file); !opened) return {"KVL.DAT does not open: " + opened.message()};
  ContestTotals loaded;
  loaded.LoadTotals(totalsFile.readAll());
  std::vector<std::string> faults;
  TotalsSnapshot fromFile = loaded.snapshot();
  TotalsSnapshot fromLog = rebuilt.snapshot();
  fromLog.lastSeq = fromFile.lastSeq;
  if (!(fromFile == fromLog) || loaded.QsoCount != rebuilt.QsoCount) {
    faults.push_back("KVL.DAT disagrees with the log:" + Differences(fromFile, fromLog));
  }
  if (loaded.LastSeq < log.highestSeq) {
    faults.push_back("KVL.DAT's last sequence number " + std::to_string(loaded.LastSeq) + " is below the log's " +
                     std::to_string(log.highestSeq));
  }
  return faults;
}

// The numbers of the score box: band rows, the totals row, multipliers and score.
std::vector<std::string> ScoreBoxCells(const Screen& screen) {
  std::vector<std::string> cells;
  for (int row : {4, 5, 6, 7, 8, 9, 10, 11, 13}) {
    for (int col : {65, 70, 76}) cells.push_back(screen.text(row, col, 4));
  }
  cells.push_back(screen.text(15, 76, 4));
  cells.push_back(screen.text(17, 70, 10));
  return cells;
}

std::vector<std::string> ScoreBoxCells(const ContestTotals& t) {
  auto count = [](double value) { return value == 0 ? std::string("   -") : FormatNumber(value, 4); };
  std::vector<std::string> cells;
  for (int band = 1; band <= 8; ++band) {
    for (double value :
         {double(t.BandModeCount[band][2]), double(t.BandModeCount[band][1]), double(t.BandTotal[band])}) {
      cells.push_back(count(value));
    }
  }
  for (double value : {double(t.PhoneQsos), double(t.CwQsos), double(t.TotalQsos), double(t.MultCount)}) {
    cells.push_back(count(value));
  }
  cells.push_back(t.Score == 0 ? std::string("         -") : FormatGrouped(t.Score));
  return cells;
}

// "Multipliers 40 (log: 0), Score 6,880 (log: -)" for the cells that differ.
std::string ScoreBoxDifferences(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
  std::vector<std::string> names;
  for (const char* band : {"160", "80", "40", "20", "15", "10", "6", "2", "Tot"}) {
    for (const char* column : {" Ph", " Cw", " Tot"}) names.push_back(std::string(band) + column);
  }
  names.push_back("Multipliers");
  names.push_back("Score");
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown.size() && i < expected.size(); ++i) {
    if (shown[i] == expected[i]) continue;
    text += (text.empty() ? "" : ", ") + names[i] + " " + TrimLeft(shown[i]) + " (log: " + TrimLeft(expected[i]) + ")";
  }
  return text;
}

struct SessionReport {
  std::vector<std::string> faults;
  int starts = 0;
  int keysRead = 0;
  int qsosStored = 0;  // growth of the highest sequence number in the log, across Initialize
  int largestLog = 0;
  std::map<std::string, int> screens;  // how often each screen waited for a key
};

// One operator's session over `keys` in a fresh directory.
class RandomSession {
 public:
  RandomSession(Station station, const std::vector<Key>& keys) : work_(f_.dir / "contest") {
    // The data path may be typed as "." or ".." or "data": all of them lie inside the test's
    // own directory.
    fs::create_directories(work_ / "data");
    WriteStation(work_, station);
    for (const Key& key : keys) f_.keyboard.press(key);
    f_.keyboard.keyInterval = std::chrono::milliseconds(100);  // ten keys a second, so what they send goes out
    f_.keyboard.beforeRead = [this](int read) { beforeRead(read); };
  }

  SessionReport run(bool stopAtFirstFault) {
    const Platform platform{f_.screen,  f_.keyboard, f_.clock, f_.timer,    f_.keyLine,
                            f_.speaker, work_,       f_.loop,  f_.sidePanel};
    expectScoreOf(ReadSavedLog());
    for (;;) {
      RunResult result;
      firstWaitOfRun_ = true;
      try {
        result = RunKvl(platform);
      } catch (const ScriptExhausted&) {
        report_.faults.push_back("still running after the keys and 50 more Esc");
        break;
      }
      ++report_.starts;
      if (result.exitCode != 0)
        report_.faults.push_back("ended with " + std::to_string(result.exitCode) + ": " + result.message);
      checkFilesAfterStop();
      if (f_.screen.outOfRangeCount() != 0) {
        report_.faults.push_back(std::to_string(f_.screen.outOfRangeCount()) + " cursor moves off the 80 x 25 screen");
      }
      if (f_.keyboard.empty() || (stopAtFirstFault && !report_.faults.empty())) break;
    }
    report_.keysRead = f_.keyboard.readCount();
    return report_;
  }

 private:
  // The log of the saved data path, which the next start opens.
  struct SavedLog {
    fs::path dir;
    MultiplierChoice choice;
    std::optional<LogContents> contents;  // none while there is no KVL.MDB yet
  };

  SavedLog ReadSavedLog() {
    SavedLog saved;
    SetupFile setup;
    if (!setup.open(work_ / "KVL.SYS").ok()) {
      report_.faults.push_back("KVL.SYS does not open");
      return saved;
    }
    const StationSettings settings = DeriveSettings(setup.readRecord());
    saved.dir = (work_ / (settings.dataPath + "KVL.MDB")).parent_path();
    saved.choice = DetermineHomeLocation(settings.location);
    if (fs::exists(saved.dir / "KVL.MDB")) saved.contents = ReadLogContents(saved.dir / "KVL.MDB");
    return saved;
  }

  // What the score box must show as soon as the next start has opened the log.
  void expectScoreOf(const SavedLog& saved) {
    expectedScoreBox_ =
        ScoreBoxCells(Rebuild(saved.contents ? saved.contents->qsos : std::vector<kvl::Qso>{}, saved.choice));
  }

  // The program has stopped: KVL.DAT must agree with its log. Records 1-58 count the
  // multipliers of the list in use when the file was last written, which is the other list
  // when the location moved across the state line since (the next start then shows the
  // log's score, checked above); so either list's count will do.
  void checkFilesAfterStop() {
    const SavedLog saved = ReadSavedLog();
    if (saved.contents) {
      const std::string where = saved.dir.lexically_relative(f_.dir.path()).string() + ": ";
      const LogContents& log = *saved.contents;
      std::vector<std::string> faults = log.faults;
      const fs::path totals = saved.dir / "KVL.DAT";
      std::vector<std::string> disagreements = CompareTotalsFile(totals, log, Rebuild(log.qsos, saved.choice));
      const MultiplierChoice otherList = DetermineHomeLocation(saved.choice.inState() ? "NV" : "CA");
      if (!disagreements.empty() && !CompareTotalsFile(totals, log, Rebuild(log.qsos, otherList)).empty()) {
        faults.insert(faults.end(), disagreements.begin(), disagreements.end());
      }
      for (const std::string& fault : faults) report_.faults.push_back(where + fault);
      report_.largestLog = std::max(report_.largestLog, static_cast<int>(log.qsos.size()));
      int& highest = highestSeqs_[saved.dir.lexically_normal().string()];
      report_.qsosStored += log.highestSeq >= highest ? log.highestSeq - highest : log.highestSeq;
      highest = log.highestSeq;
    }
    expectScoreOf(saved);
  }

  void beforeRead(int read) {
    // The minutes go by while the operator types, so times and dupes across the hour vary.
    if (read % 40 == 0) {
      LocalTime& t = f_.clock.time;
      t.minute = (t.minute + 1) % 60;
      if (t.minute == 0) t.hour = (t.hour + 1) % 24;
    }
    f_.keyLine.events.clear();
    f_.speaker.events.clear();
    const std::set<std::string> shown = ScreensShown(f_.screen);
    for (const std::string& screen : shown) ++report_.screens[screen];
    if (!firstWaitOfRun_) return;
    firstWaitOfRun_ = false;
    // After a start the score box is the log's score, whatever KVL.DAT held. (A first wait
    // elsewhere is a message about the log, which then is not open.)
    const std::vector<std::string> cells = ScoreBoxCells(f_.screen);
    if (shown.contains("main menu") && cells != expectedScoreBox_) {
      report_.faults.push_back("at start " + std::to_string(report_.starts + 1) + " the score box shows " +
                               ScoreBoxDifferences(cells, expectedScoreBox_));
    }
  }

  ProgramFixture f_;
  fs::path work_;
  SessionReport report_;
  std::vector<std::string> expectedScoreBox_;
  bool firstWaitOfRun_ = false;
  std::map<std::string, int> highestSeqs_;  // per data directory
};

std::string Describe(const SeedCase& c, const SessionReport& report) {
  std::ostringstream out;
  out << "seed " << c.seed << " (replay: KVL_RANDOM_SEED=" << c.seed
      << " kvl_tests_scenario --gtest_filter='*FromEnvironmentOrClock'): " << report.keysRead << " keys, "
      << report.starts << " starts, " << report.qsosStored << " QSOs stored, largest log " << report.largestLog
      << "; waits per screen:";
  for (const auto& [screen, count] : report.screens) out << " " << screen << " " << count << ",";
  return out.str();
}

class RandomKeys : public testing::TestWithParam<SeedCase> {};

TEST_P(RandomKeys, NeverStuckNeverOffScreenAndTheTotalsFileAlwaysMatchesTheLog) {
  const SeedCase& c = GetParam();
  // Printed first, so a run that hangs or dies under a sanitizer still names its seed.
  std::cout << "random keys: seed " << c.seed << std::endl;
  const std::vector<Key> keys = RandomKeyStream(c.seed, KeysPerSeed, ContestWords(StationOf(c.seed)));
  SessionReport report = RandomSession(StationOf(c.seed), keys).run(false);
  std::cout << Describe(c, report) << std::endl;

  EXPECT_GE(report.keysRead, static_cast<int>(KeysPerSeed));
  EXPECT_GT(report.qsosStored, 0) << "the keys log QSOs";
  for (const auto& [name, mark] : ScreenMarks) EXPECT_GT(report.screens[name], 0) << "never reached: " << name;
  EXPECT_GT(report.screens["entry line"], 0);
  EXPECT_GT(report.screens["main menu"], 0);
  if (report.faults.empty()) return;

  std::ostringstream faults;
  for (std::size_t i = 0; i < report.faults.size() && i < 10; ++i) faults << "  " << report.faults[i] << "\n";
  ADD_FAILURE() << Describe(c, report) << "\n" << report.faults.size() << " faults, the first:\n" << faults.str();
  if (std::getenv("KVL_RANDOM_MINIMISE") == nullptr) {
    std::cout << "set KVL_RANDOM_MINIMISE=1 to shrink the keys to a short sequence that still fails" << std::endl;
    return;
  }
  const std::vector<Key> shortest = MinimiseKeys(keys, [&](const std::vector<Key>& candidate) {
    return !RandomSession(StationOf(c.seed), candidate).run(true).faults.empty();
  });
  std::cout << "still failing with " << shortest.size() << " keys: " << DescribeKeys(shortest) << "\n  "
            << RandomSession(StationOf(c.seed), shortest).run(true).faults.front() << std::endl;
}

std::vector<SeedCase> Seeds() {
  return {
      {"FirstStart", 1000},
      {"OutOfStateWithCw", 20261001},
      {"InStateCounty", 7778},
      {"InStateWithCw", 424243},
      {"FromEnvironmentOrClock", SeedFromEnvironmentOrClock()},
  };
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<SeedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kvl::test
