// The entry line of station N7XX over a log seeded with earlier QSOs, with what a test of
// mobiles reads back: the QSOs on disk, KVL.DAT's records and the panel beside the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"

namespace kvl::test {

inline kvl::Qso LoggedQso(int seq, const std::string& band, const std::string& call, const std::string& mult,
                          const std::string& gmt = "1602") {
  kvl::Qso r;
  r.seq = seq;
  r.mode = ModeOfText("CW");
  r.band = BandOfText(band);
  r.time = TimeOfText(gmt);
  r.date = CivilDate{2026, 10, 3};  // the fake clock's day, as the entry line stores it
  r.call = call;
  r.number = NumberOfText("0001");
  r.location = mult;
  r.newMultiplier = true;
  return r;
}

class MobileEntry {
 public:
  static constexpr int LocationCol = 44;

  MobileEntry(const std::string& station, const std::vector<kvl::Qso>& logged, int cwSpeed = 0) {
    f.writeSetup("N7XX", station, cwSpeed);
    f.clock.set(17, 5);
    if (!logged.empty()) {
      std::unique_ptr<Program> seed = f.startProgram();
      for (const kvl::Qso& qso : logged) EXPECT_TRUE(seed->log.insert(qso).ok());
    }
    // Without KVL.DAT the open step counts the seeded QSOs from the log.
    std::filesystem::remove(f.file("KVL.DAT"));
    f.sidePanel.resize(40, 25);
    p = f.startProgram();
    bellsAtStart = f.screen.bellCount();
  }

  void typeUntilWaiting(const std::vector<Key>& keys) {
    for (const Key& key : keys) f.keyboard.type(key);
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted) << "the entry line left before the keys ran out";
  }

  int waitingAt() const { return f.screen.cursorRow() == 16 ? f.screen.cursorCol() : -f.screen.cursorRow(); }
  std::string messageLine() const { return TrimRight(f.screen.rowText(24)); }
  int bells() const { return f.screen.bellCount() - bellsAtStart; }

  // The panel's rows without the blank column at its left, trimmed, one per line.
  std::string panelText() const {
    std::string text;
    for (int row = 1; row <= f.sidePanel.rows(); ++row) text += TrimRight(f.sidePanel.rowText(row).substr(1)) + "\n";
    return text;
  }

  // Seq, Callsign, Gmt, Number, Multiplier and NewMult of every QSO on disk, in Seq order.
  std::vector<std::string> storedQsos() {
    p->log.close();
    std::vector<std::string> qsos;
    {
      LogStore store;
      EXPECT_TRUE(store.open(f.file("KVL.MDB")).ok());
      for (LogStore::QsoCursor at = store.walk(LogOrder::Seq); !at.atEnd(); store.next(at)) {
        kvl::Qso r;
        r = at.qso();
        qsos.push_back(SeqText(r.seq) + " " + r.call + " " + TimeText(r.time) + " " + NumberText(r.number) + " " +
                       r.location + std::string(r.newMultiplier ? "*" : " "));
      }
    }
    EXPECT_TRUE(p->log.open(f.file("KVL.MDB")).ok());
    return qsos;
  }

  // Record n of KVL.DAT as the bytes on disk say.
  std::int32_t totalsRecord(int n) const {
    const std::string bytes = ReadFileBytes(f.file("KVL.DAT"));
    const std::size_t at = static_cast<std::size_t>(n - 1) * 8;
    if (bytes.size() < at + 4) return -1;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
  }

  ProgramFixture f;
  std::unique_ptr<Program> p;
  int bellsAtStart = 0;
};

}  // namespace kvl::test
