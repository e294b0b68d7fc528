// The built kvl killed with SIGKILL at several points of a run of 50 QSOs, as a power cut
// would stop it: every QSO the log box showed is in the log after the restart, nothing else
// is, and the score box shows the score of the log.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "rules/vocabulary.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

struct TypedQso {
  std::string mode, band, call, number, location;
};

// How one stretch of the run ends.
enum class Ending { KillOnceShown, KillWhileTyping, KillAfterBurst };

struct Stretch {
  const char* mode;
  const char* band;
  int qsos;
  Ending ending;
};

// 50 QSOs over both modes and four bands; seven kills, two of them at moments the test does
// not choose: while a QSO is half typed, and right after a burst of QSOs typed ahead.
const std::vector<Stretch> Stretches = {
    {"CW", "20", 1, Ending::KillOnceShown},   {"CW", "20", 7, Ending::KillOnceShown},
    {"PH", "40", 9, Ending::KillWhileTyping}, {"PH", "40", 8, Ending::KillOnceShown},
    {"CW", "80", 10, Ending::KillAfterBurst}, {"CW", "15", 8, Ending::KillOnceShown},
    {"PH", "20", 7, Ending::KillOnceShown},
};

// The calls, numbers and locations of the run; the mode and band are the stretch's.
std::vector<TypedQso> PlannedQsos() {
  std::vector<TypedQso> qsos;
  int i = 0;
  for (const Stretch& stretch : Stretches) {
    for (int n = 0; n < stretch.qsos; ++n, ++i) {
      const std::string call = std::string("K") + static_cast<char>('0' + i % 10) + static_cast<char>('A' + i / 10) +
                               static_cast<char>('A' + i % 26) + "X";
      // Every fifth county repeats, so some QSOs add no multiplier.
      const std::string county(CountyList[static_cast<std::size_t>(i % 5 == 4 ? 0 : i % 40)]);
      qsos.push_back({"", "", call, std::to_string(100 + i), county});
    }
  }
  return qsos;
}

class KilledWhileLogging : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
    WriteStation(dir_.path(), Station("W1AW", "NV"));  // outside the state: counts the counties
  }

  // kvl started again on the same files; its score box must be the log's score.
  std::unique_ptr<TmuxSession> Restart() {
    // Read first: a running kvl holds its log alone.
    const ContestTotals rebuilt = RebuildTotals(ReadLogNow(), "NV");
    auto session = std::make_unique<TmuxSession>(KvlLine(kvl_, dir_.path()), dir_.path());
    EXPECT_TRUE(MainMenuShown(*session)) << session->capture();
    EXPECT_TRUE(session->waitUntil([&](const std::string&) {
      return ScoreBoxCells(*session) == ScoreBoxCells(rebuilt);
    })) << "score box after the restart:\n"
        << session->capture();
    return session;
  }

  std::vector<kvl::Qso> ReadLogNow() const { return ReadLog(dir_ / "KVL.MDB"); }

  void Type(TmuxSession& session, const std::string& text) {
    session.sendText(text);
    session.sendKeys({"Enter"});
  }

  // The log box's newest line holds this QSO under its sequence number.
  static bool Shown(const TmuxSession& session, const TypedQso& qso, int seq) {
    const std::string seqText = RightJustify(std::to_string(seq), 4);
    return session.waitUntil([&](const std::string&) {
      const std::string line = session.row(17);
      return PaneColumns(line, 14, 4) == seqText && PaneColumns(line, 20, 12) == FixedWidth(qso.call, 12);
    });
  }

  // The sequence number on the log box's newest line, 0 for none.
  static std::size_t NewestSeqShown(const TmuxSession& session) {
    const std::string seq = TrimLeft(PaneColumns(session.row(17), 14, 4));
    return AllDigits(seq) ? static_cast<std::size_t>(std::stoi(seq)) : 0;
  }

  void Kill(const TmuxSession& session) {
    const std::optional<pid_t> pid = KvlPid(dir_.path());
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(*pid, SIGKILL), 0);
    ASSERT_TRUE(WaitForExit(*pid)) << session.capture();
    ++kills_;
  }

  // The log holds the shown QSOs, then at most `entered` of the ones typed after them, in
  // the order they were typed, each as typed.
  void ExpectLogAfterKill(const std::vector<TypedQso>& typed, std::size_t shown, std::size_t entered) {
    const std::vector<kvl::Qso> log = ReadLogNow();
    ASSERT_GE(log.size(), shown) << "a QSO the log box showed is missing after kill " << kills_;
    ASSERT_LE(log.size(), entered) << "a QSO that was not completed is in the log after kill " << kills_;
    std::set<std::string> seqs;
    for (std::size_t i = 0; i < log.size(); ++i) {
      SCOPED_TRACE("QSO " + std::to_string(i + 1) + " after kill " + std::to_string(kills_));
      const TypedQso& qso = typed[i];
      EXPECT_EQ(CallText(log[i].call), FixedWidth(qso.call, 12));
      EXPECT_EQ(std::string(ModeText(log[i].mode)), qso.mode);
      EXPECT_EQ(std::string(BandText(log[i].band)), RightJustify(qso.band, 3));
      EXPECT_EQ(NumberText(log[i].number), FourDigits(std::stoi(qso.number)));
      EXPECT_EQ(LocationText(log[i].location), FixedWidth(qso.location, 5));
      EXPECT_TRUE(seqs.insert(SeqText(log[i].seq)).second) << "sequence number " << SeqText(log[i].seq) << " twice";
    }
  }

  TempDir dir_;
  std::string kvl_;
  int kills_ = 0;
};

TEST_F(KilledWhileLogging, EveryQsoShownSurvivesAndTheScoreBoxIsTheLogs) {
  const std::vector<TypedQso> planned = PlannedQsos();
  std::vector<TypedQso> typed;  // in the order they reached kvl; those lost in a kill dropped
  std::size_t next = 0;
  std::unique_ptr<TmuxSession> session = Restart();

  for (const Stretch& stretch : Stretches) {
    session->sendKeys({"F1"});
    Type(*session, stretch.mode);
    Type(*session, stretch.band);
    ASSERT_TRUE(RowShows(*session, 16, stretch.mode)) << session->capture();
    const std::size_t first = typed.size();
    std::string burst;  // typed ahead in one go, so that the kill lands while kvl still works
    for (int n = 0; n < stretch.qsos; ++n, ++next) {
      TypedQso qso = planned[next];
      qso.mode = stretch.mode;
      qso.band = stretch.band;
      typed.push_back(qso);
      if (stretch.ending == Ending::KillAfterBurst) {
        burst += qso.call + "\r" + qso.number + "\r" + qso.location + "\r";
        continue;
      }
      Type(*session, qso.call);
      if (stretch.ending == Ending::KillWhileTyping && n == stretch.qsos - 1) {
        session->sendText(qso.number);  // the number typed, not yet entered
        ASSERT_TRUE(RowShows(*session, 16, qso.number)) << session->capture();
        ++next;
        break;
      }
      Type(*session, qso.number);
      Type(*session, qso.location);
      ASSERT_TRUE(Shown(*session, qso, static_cast<int>(typed.size()))) << session->capture();
    }
    const std::size_t entered = stretch.ending == Ending::KillWhileTyping ? typed.size() - 1 : typed.size();
    std::size_t shown = entered;
    if (!burst.empty()) {
      session->sendText(burst);
      ASSERT_TRUE(session->waitUntil([&](const std::string&) {
        shown = NewestSeqShown(*session);
        return shown >= first + 3;
      })) << session->capture();
    }
    ASSERT_NO_FATAL_FAILURE(Kill(*session));
    session.reset();
    ASSERT_NO_FATAL_FAILURE(ExpectLogAfterKill(typed, shown, entered));
    if (!burst.empty()) {
      std::cout << "killed in a burst: " << shown - first << " of " << stretch.qsos << " QSOs shown, "
                << ReadLogNow().size() - first << " stored" << std::endl;
    }
    // Whatever the kill cut short is gone for good; the next QSO takes the next number.
    typed.resize(ReadLogNow().size());
    session = Restart();
  }

  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitForEnd()) << session->capture();
  const std::vector<kvl::Qso> log = ReadLogNow();
  EXPECT_EQ(log.size(), typed.size()) << "the last restart and Esc changed the log";
  RecordProperty("qsos_typed", static_cast<int>(next));
  RecordProperty("kills", kills_);
  std::cout << next << " QSOs typed, " << log.size() << " in the log after " << kills_ << " kills" << std::endl;
}

}  // namespace
}  // namespace kvl::test
