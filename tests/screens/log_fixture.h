// A Program over a log of given QSOs, and a way to stop a screen at the wait the test looks at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "harness/program_fixture.h"

namespace kvl::test {

inline Qso MakeQso(int seq, const std::string& mode, const std::string& band, const std::string& call,
                   const std::string& multiplier, const std::string& gmt = "1602", const std::string& number = "0001",
                   const std::string& newMult = " ") {
  Qso q;
  q.seq = seq;
  q.mode = ModeOfText(mode);
  q.band = BandOfText(band);
  q.time = TimeOfText(gmt);
  q.call = call;
  q.number = NumberOfText(number);
  q.location = multiplier;
  q.newMultiplier = newMult == "*";
  return q;
}

// The QSOs go straight into the store; KVL.DAT is then removed so that the open step of
// the returned Program rebuilds every counter from them.
inline std::unique_ptr<Program> StartWithLog(ProgramFixture& f, const std::vector<Qso>& qsos) {
  {
    std::unique_ptr<Program> seed = f.startProgram();
    for (const Qso& qso : qsos) EXPECT_TRUE(seed->log.insert(qso).ok());
  }
  std::filesystem::remove(f.file("KVL.DAT"));
  return f.startProgram();
}

// Runs a screen over the scripted keys and stops it at the first wait after them, so the
// screen is what the operator sees at that moment.
template <typename Run>
void RunUntilKeysRunOut(ProgramFixture& f, Run screen) {
  f.keyboard.escapesAfterScript = 0;
  EXPECT_THROW(screen(), ScriptExhausted) << "the screen left before the keys ran out";
}

// Text is typed key by key; a cursor key (character 0 and a scan code) is one key.
inline void Feed(ScriptedKeyboard& keyboard, const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (!key.empty() && key[0] == '\0') {
      keyboard.press(key);
    } else {
      keyboard.type(key);
    }
  }
}

// The stored QSO with this sequence number, or nothing.
inline std::optional<Qso> StoredQso(Program& p, int seq) {
  const LogStore::QsoCursor found = p.log.walk(LogOrder::Seq, {SeqText(seq)});
  if (found.atEnd() || found.qso().seq != seq) return std::nullopt;
  return found.qso();
}

}  // namespace kvl::test
