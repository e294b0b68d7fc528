// The power goes while the operator logs QSOs: every write not yet synced to KVL.MDB or KVL.DAT
// is lost at a random moment. Afterwards every QSO the log box showed is in the log as typed, the
// next start's score is the log's, KVL.DAT counts the log, and the next QSO gets a new sequence
// number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "data/totals_file.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "platform/keyboard.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "support/power_cut.h"
#include "support/power_cut_file_io.h"
#include "support/power_cut_vfs.h"
#include "support/random_keys.h"

namespace kvl::test {
namespace {

const std::string StationLocation = "NV";  // out of the state: the counties are the multipliers
constexpr int QsosBeforeTheSession = 3;
constexpr int QsosOfTheSession = 12;
constexpr int FirstLogBoxRow = 17, LastLogBoxRow = 21;

struct TypedQso {
  std::string mode;  // "CW" or "PH"
  std::string band;  // as stored: " 20"
  std::string call;
  std::string number;
  std::string location;
};

// A call no other QSO of the test has, so a dupe never stops one.
std::string CallNumbered(int n) {
  return "K" + std::to_string(n % 10) + std::string(1, static_cast<char>('A' + n / 10 % 26)) + "PC";
}

std::vector<TypedQso> RandomQsos(std::mt19937_64& random, int firstCall, int count) {
  std::vector<TypedQso> qsos;
  for (int n = firstCall; n < firstCall + count; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", static_cast<int>(random() % 9999 + 1));
    qsos.push_back({random() % 2 ? "CW" : "PH", std::string(BandTable[random() % BandTable.size()]), CallNumbered(n),
                    number, std::string(CountyList[random() % CountyList.size()])});
  }
  return qsos;
}

// From wherever the entry line waits: Home back to the mode field, then every field.
void TypeQsos(ScriptedKeyboard& keyboard, const std::vector<TypedQso>& qsos) {
  for (const TypedQso& q : qsos) {
    keyboard.press(Keys::Home);
    keyboard.type(q.mode == "CW" ? "c\r" : "p\r");
    keyboard.type(TrimLeft(q.band) + "\r");
    keyboard.type(q.call + "\r" + q.number + "\r" + q.location + "\r");
  }
}

// The QSOs of the log box as the operator reads them, by call.
using ShownQsos = std::map<std::string, TypedQso>;

void NoteLogBox(const Screen& screen, ShownQsos& shown) {
  for (int row = FirstLogBoxRow; row <= LastLogBoxRow; ++row) {
    const std::string call = TrimRight(screen.text(row, 20, 13));
    if (call.empty() || call.find('_') != std::string::npos) continue;
    shown[call] = {screen.text(row, 4, 2), screen.text(row, 9, 3), call, TrimRight(screen.text(row, 39, 4)),
                   TrimRight(screen.text(row, 44, 4))};
  }
}

// A start as the program makes it, with KVL.DAT's calls through `totalsIo` when one is given.
std::unique_ptr<Program> Start(ProgramFixture& f, RecordFileIo* totalsIo) {
  auto program = std::make_unique<Program>(f.platform());
  if (totalsIo != nullptr) program->totalsFile.routeThrough(*totalsIo);
  Drive(*program, StartUp(program->station));
  Drive(*program, RedrawMainScreen(*program));
  return program;
}

// Types the QSOs on the entry line and notes every one the log box shows while the line
// waits for a key.
ShownQsos LogQsos(ProgramFixture& f, Program& p, const std::vector<TypedQso>& qsos) {
  ShownQsos shown;
  TypeQsos(f.keyboard, qsos);
  f.keyboard.escapesAfterScript = 0;
  f.keyboard.beforeRead = [&](int) { NoteLogBox(f.screen, shown); };
  try {
    DriveEntryLine(p);
  } catch (const ScriptExhausted&) {
  }
  f.keyboard.beforeRead = nullptr;
  return shown;
}

std::vector<kvl::Qso> ReadLog(const std::filesystem::path& file) {
  std::vector<kvl::Qso> qsos;
  LogStore log;
  EXPECT_TRUE(log.open(file).ok()) << "KVL.MDB does not open after the power cut";
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    qsos.push_back(record);
  }
  return qsos;
}

ContestTotals Rebuild(const std::vector<kvl::Qso>& qsos) {
  ContestTotals totals;
  const MultiplierChoice choice = DetermineHomeLocation(StationLocation);
  for (const kvl::Qso& qso : qsos) {
    ++totals.QsoCount;
    totals.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, choice);
    totals.LastSeq = std::max(totals.LastSeq, static_cast<int>(LeadingNumber(SeqText(qso.seq))));
  }
  totals.ComputeScore();
  return totals;
}

std::vector<std::string> ScoreBox(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 3; row <= 18; ++row) rows.push_back(screen.text(row, 60, 21));
  return rows;
}

// The directory as a session before the power cut leaves it: a log with a few QSOs.
void PrepareLog(ProgramFixture& f, const std::vector<TypedQso>& qsos) {
  f.writeSetup("N7XX", StationLocation);
  std::unique_ptr<Program> p = Start(f, nullptr);
  LogQsos(f, *p, qsos);
}

struct Session {
  ShownQsos shown;
  std::int64_t diskCalls = 0;  // the writes and syncs that reached the disk layers
  bool powerWentOut = false;
};

// One session over the fault layers, the power going at write or sync call `cutAt`; the
// program is thrown away with nothing more reaching the disk, and then the power cut takes
// what was never synced.
Session RunUntilThePowerGoes(ProgramFixture& f, const std::vector<TypedQso>& qsos, std::int64_t cutAt) {
  Session session;
  PowerCut cut(cutAt);
  PowerCutVfs vfs(cut);
  PowerCutFileIo totalsIo(cut);
  std::unique_ptr<Program> p = Start(f, &totalsIo);
  session.shown = LogQsos(f, *p, qsos);
  p.reset();
  vfs.loseUnsyncedWrites();
  totalsIo.loseUnsyncedWrites();
  session.diskCalls = cut.calls();
  session.powerWentOut = cut.happened();
  return session;
}

void ExpectInTheLogAsTyped(const ShownQsos& shown, const std::map<std::string, TypedQso>& typedByCall,
                           const std::vector<kvl::Qso>& log) {
  std::map<std::string, kvl::Qso> logByCall;
  for (const kvl::Qso& r : log) logByCall[r.call] = r;
  for (const auto& [call, onScreen] : shown) {
    SCOPED_TRACE("shown as logged: " + call);
    ASSERT_TRUE(typedByCall.contains(call)) << "a QSO nobody typed";
    ASSERT_TRUE(logByCall.contains(call)) << "lost in the power cut";
    const kvl::Qso& stored = logByCall.at(call);
    const TypedQso& asTyped = typedByCall.at(call);
    EXPECT_EQ(std::string(ModeText(stored.mode)), asTyped.mode);
    EXPECT_EQ(std::string(BandText(stored.band)), asTyped.band);
    EXPECT_EQ(TrimRight(NumberText(stored.number)), asTyped.number);
    EXPECT_EQ(stored.location, asTyped.location);
  }
}

// The score box the start drew is the one drawn from the rebuilt totals, and KVL.DAT counts
// what the rebuild counts, never issuing a sequence number the log already has.
void ExpectTheStartCountsTheLog(ProgramFixture& f, Program& p, const ContestTotals& rebuilt) {
  EXPECT_EQ(p.totals.QsoCount, rebuilt.QsoCount);
  TotalsFile totalsFile;
  ASSERT_TRUE(totalsFile.open(f.file("KVL.DAT")).ok());
  ContestTotals fromFile;
  fromFile.LoadTotals(totalsFile.readAll());
  TotalsSnapshot counted = fromFile.snapshot(), fromLog = rebuilt.snapshot();
  EXPECT_GE(counted.lastSeq, fromLog.lastSeq) << "KVL.DAT would issue a sequence number again";
  counted.lastSeq = fromLog.lastSeq;
  EXPECT_TRUE(counted == fromLog) << "KVL.DAT does not count the log";

  const std::vector<std::string> shownScore = ScoreBox(f.screen);
  const ContestTotals started = p.totals;
  p.totals = rebuilt;
  DrawScoreBox(p);
  EXPECT_EQ(shownScore, ScoreBox(f.screen)) << "the score box is not the log's score";
  p.totals = started;
  DrawScoreBox(p);
}

void ExpectEverySeqOnce(const std::vector<kvl::Qso>& log, std::size_t qsos) {
  std::set<std::string> seqs;
  for (const kvl::Qso& r : log) EXPECT_TRUE(seqs.insert(SeqText(r.seq)).second) << "Seq " << SeqText(r.seq) << " twice";
  EXPECT_EQ(seqs.size(), qsos);
}

struct SeedCase {
  std::string name;
  std::uint64_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* out) { *out << c.name << " seed " << c.seed; }

class PowerCutWhileLogging : public testing::TestWithParam<SeedCase> {};

TEST_P(PowerCutWhileLogging, EveryQsoShownIsInTheLogAndTheNextStartCountsTheLog) {
  const std::uint64_t seed = GetParam().seed;
  SCOPED_TRACE("seed " + std::to_string(seed) + " (replay: KVL_RANDOM_SEED=" + std::to_string(seed) +
               " kvl_tests_scenario --gtest_filter='*PowerCut*FromEnvironmentOrClock')");
  std::mt19937_64 random(seed);
  const std::vector<TypedQso> earlier = RandomQsos(random, 0, QsosBeforeTheSession);
  const std::vector<TypedQso> typed = RandomQsos(random, QsosBeforeTheSession, QsosOfTheSession);
  const std::vector<TypedQso> next = RandomQsos(random, QsosBeforeTheSession + QsosOfTheSession, 1);

  // The same session without a cut tells how many calls there are to cut among.
  std::int64_t callsOfSession = 0;
  {
    ProgramFixture uncut;
    PrepareLog(uncut, earlier);
    const Session whole = RunUntilThePowerGoes(uncut, typed, PowerCut::Never);
    ASSERT_EQ(whole.shown.size(), typed.size()) << "without a power cut every QSO is logged";
    callsOfSession = whole.diskCalls;
  }
  const std::int64_t cutAt = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(callsOfSession)) + 1;
  SCOPED_TRACE("the power goes at write or sync " + std::to_string(cutAt) + " of " + std::to_string(callsOfSession));

  ProgramFixture f;
  PrepareLog(f, earlier);
  const Session session = RunUntilThePowerGoes(f, typed, cutAt);
  ASSERT_TRUE(session.powerWentOut);

  std::map<std::string, TypedQso> typedByCall;
  for (const TypedQso& q : earlier) typedByCall[q.call] = q;
  for (const TypedQso& q : typed) typedByCall[q.call] = q;
  const std::vector<kvl::Qso> log = ReadLog(f.file("KVL.MDB"));
  std::cout << "seed " << seed << ": the power went at write or sync " << cutAt << " of " << callsOfSession << ", "
            << session.shown.size() << " of " << typed.size() << " QSOs shown as logged, " << log.size()
            << " QSOs in the log afterwards" << std::endl;
  ExpectInTheLogAsTyped(session.shown, typedByCall, log);

  std::unique_ptr<Program> p = Start(f, nullptr);
  ExpectTheStartCountsTheLog(f, *p, Rebuild(log));
  ASSERT_EQ(LogQsos(f, *p, next).size(), 1u) << "the next QSO is logged";
  p.reset();
  ExpectEverySeqOnce(ReadLog(f.file("KVL.MDB")), log.size() + 1);
}

std::vector<SeedCase> Seeds() {
  return {
      {"A", 1},
      {"B", 20261003},
      {"C", 7},
      {"D", 4242},
      {"E", 99991},
      {"F", 31337},
      {"FromEnvironmentOrClock", SeedFromEnvironmentOrClock()},
  };
}

INSTANTIATE_TEST_SUITE_P(Seeds, PowerCutWhileLogging, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<SeedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kvl::test
