// The entry line while a message goes out on the key line: keys typed at an operator's pace
// go to the fields, Esc stops the sending and nothing else, and a second message key waits
// its turn; the keying itself is timed as if nobody typed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cw/ideal_keying.h"
#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

using std::chrono::milliseconds;

constexpr int Speed = 15;
constexpr int Port1 = 1;
constexpr int EntryRow = 16, CallCol = 20;
const Key F1 = Keys::Function(1), F3 = Keys::Function(3);
const std::string CqText = "KVL DE N7XX";  // F1 of station N7XX
const std::string CallText = "N7XX";       // F3

std::vector<KeyEdge> KeyedAlone(const std::string& text) { return IdealKeying(text, Speed); }

// The entry line of station N7XX with CW on port 1, typed ten keys a second.
class CwWhileTyping : public ::testing::Test {
 protected:
  CwWhileTyping() {
    f.writeSetup("N7XX", "NV", Speed, Port1);
    p = f.startProgram();
    f.keyboard.keyInterval = milliseconds(100);
    f.keyboard.escapesAfterScript = 0;
    f.keyboard.beforeRead = [this](int) { readsWhileSending += p->keyer.sending() ? 1 : 0; };
  }

  void type(const std::vector<Key>& keys) {
    for (const Key& key : keys) f.keyboard.press(key);
  }
  // Runs the line until the script is out and what was sent has gone out.
  void run() { EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted); }

  // As IdealKeying gives them.
  std::vector<KeyEdge> keyed() {
    std::vector<KeyEdge> edges;
    const Timer::TimePoint first = f.keyLine.events.front().at;
    for (const RecordingKeyLine::Event& e : f.keyLine.events) edges.push_back({e.down, e.at - first});
    edges.push_back({false, f.timer.now() - first});
    return edges;
  }

  std::vector<std::string> storedRecords() {
    p->log.close();
    std::vector<std::string> records;
    LogStore store;
    EXPECT_TRUE(store.open(f.file("KVL.MDB")).ok());
    for (LogStore::QsoCursor at = store.walk(LogOrder::Seq); !at.atEnd(); store.next(at)) {
      kvl::Qso r;
      r = at.qso();
      records.push_back(std::string(ModeText(r.mode)) + std::string(BandText(r.band)) + " " + kvl::CallText(r.call) +
                        NumberText(r.number) + " " + LocationText(r.location));
    }
    return records;
  }

  ProgramFixture f;
  std::unique_ptr<Program> p;
  int readsWhileSending = 0;
};

std::vector<Key> Typed(const std::string& text) {
  std::vector<Key> keys;
  for (char ch : text) keys.push_back(Key(1, ch));
  return keys;
}

std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> keys;
  for (const std::vector<Key>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

TEST_F(CwWhileTyping, AQsoTypedWhileAFiveSecondMessageGoesOutIsLoggedAsTyped) {
  const std::vector<KeyEdge> cqAlone = KeyedAlone(CqText);
  ASSERT_GE(cqAlone.back().at, std::chrono::seconds(5)) << "the message is shorter than the test needs";

  type(Join({Typed("c\r20\r"), {F1}, Typed("w6abc\r12\rscla\r")}));
  run();

  EXPECT_EQ(storedRecords(), std::vector<std::string>{"CW 20 W6ABC       0012 SCLA "});
  EXPECT_EQ(readsWhileSending, 14) << "not every key of the QSO was read while the message went out";
  EXPECT_EQ(keyed(), cqAlone) << "the message was keyed other than when nobody types";
}

TEST_F(CwWhileTyping, EscStopsTheMessageAfterItsElementAndLeavesTheEntryLineAsItWas) {
  std::string lineBeforeEsc;
  int cursorBeforeEsc = 0;
  Timer::TimePoint escAt;
  type(Join({Typed("c\r20\r"), {F1}, Typed("w6a")}));
  f.keyboard.wait(milliseconds(1000)).press(Keys::Esc);
  const int escRead = f.keyboard.readCount() + 10;
  f.keyboard.beforeRead = [&](int read) {
    if (read != escRead) return;
    lineBeforeEsc = f.screen.rowText(EntryRow);
    cursorBeforeEsc = f.screen.cursorCol();
    escAt = f.timer.now();
  };
  run();

  EXPECT_EQ(f.screen.rowText(EntryRow), lineBeforeEsc);
  EXPECT_EQ(f.screen.cursorRow(), EntryRow);
  EXPECT_EQ(f.screen.cursorCol(), cursorBeforeEsc);
  EXPECT_EQ(cursorBeforeEsc, CallCol + 3) << "the call field holds W6A";
  EXPECT_FALSE(p->keyer.sending());

  // Keyed as the message is up to the Esc; after it only the element in progress completes.
  const std::vector<KeyEdge> cqAlone = KeyedAlone(CqText);
  const std::vector<KeyEdge> stopped = keyed();
  const auto escInto = escAt - f.keyLine.events.front().at;
  ASSERT_LT(stopped.size(), cqAlone.size());
  std::size_t downsAfterEsc = 0;
  for (std::size_t i = 0; i + 1 < stopped.size(); ++i) {
    if (stopped[i].at <= escInto) {
      EXPECT_EQ(stopped[i], cqAlone[i]) << "edge " << i;
    } else if (stopped[i].down) {
      ++downsAfterEsc;
    }
  }
  EXPECT_EQ(downsAfterEsc, 0u) << "an element began after the Esc";
  EXPECT_FALSE(f.keyLine.events.back().down) << "the key was left down";
}

TEST_F(CwWhileTyping, AMessageKeyPressedWhileAnotherGoesOutIsSentRightAfterIt) {
  type(Join({Typed("c\r20\r"), {F1, F3}}));
  run();

  std::vector<KeyEdge> expected = KeyedAlone(CqText);
  const std::chrono::nanoseconds secondStarts = expected.back().at;
  expected.pop_back();
  for (const KeyEdge& edge : KeyedAlone(CallText)) expected.push_back({edge.down, secondStarts + edge.at});
  EXPECT_EQ(keyed(), expected);
  EXPECT_EQ(p->keyer.textGoingOut(), std::nullopt);
}

}  // namespace
}  // namespace kvl::test
