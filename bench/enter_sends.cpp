// Enter on a complete QSO while Enter sends the messages (run): the time from the key to the
// first key-down of the thanks on DTR, beside the echo of a letter typed in the next call field
// of the same run. Target: median and 99th percentile under 5 ms. The key line is the real one
// (the guardian, a child process, keys the port); the port is a plain file and its modem-control
// lines are kept in shared memory, so the key-down is seen without keying a transmitter.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/start_up.h"
#include "cw/cw_keyer.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "screens/qso_entry.h"
#include "station/qso_entry_state.h"
#include "support/durations.h"
#include "support/shared_modem_lines.h"
#include "ui/task_screen.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;

// Watches the shared lines on a thread of its own from before the key until DTR goes up.
class KeyDownWatch {
 public:
  explicit KeyDownWatch(const SharedModemLines& lines) : lines_(lines), before_(lines.dtrRaises()) {
    thread_ = std::thread([this] {
      const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
      while (lines_.dtrRaises() == before_) {
        if (Clock::now() > giveUp) return;
      }
      keyDown_ = Clock::now();
    });
  }
  ~KeyDownWatch() {
    if (thread_.joinable()) thread_.join();
  }
  KeyDownWatch(const KeyDownWatch&) = delete;
  KeyDownWatch& operator=(const KeyDownWatch&) = delete;

  std::optional<Clock::time_point> wait() {
    thread_.join();
    return keyDown_;
  }

 private:
  const SharedModemLines& lines_;
  const int before_;
  std::optional<Clock::time_point> keyDown_;
  std::thread thread_;
};

// A station at 30 wpm on port 1 with Enter sending the messages, over the real key line.
struct RunningStation {
  RunningStation()
      : keyLine((fixture.dir / "ttyFake").string(), fixture.dir.path(), lines),
        platform{fixture.screen,  fixture.keyboard,   fixture.clock, fixture.timer,    keyLine,
                 fixture.speaker, fixture.dir.path(), loop,          fixture.sidePanel} {
    WriteFileBytes(fixture.file("ttyFake0"), "");  // port 1
    WriteFileBytes(fixture.file("KVL.INI"), "[operating]\nenter-sends = run\n");
    fixture.writeSetup("N7XX", "NV", 30, 1);
    program = std::make_unique<Program>(platform);
    Drive(*program, StartUp(program->station));
    Drive(*program, RedrawMainScreen(*program));
  }

  // Everything of W6ABC's QSO but the location, on 20 m CW.
  void fillQso() {
    QsoEntryState& e = program->entry;
    e.mode = "CW";
    e.band = " 20";
    e.cwActive = true;
    e.enterSends = EnterSends::Run;
    e.nextSeq = program->totals.LastSeq + 1;
    e.call = "W6ABC";
    e.defaultCall = e.call;
    e.time = "1602";
    e.number = "0012";
    program->keyer.keyingEnabled = true;
  }

  // The thanks is cut short so that the next one is keyed at once.
  void endKeying() {
    program->keyer.stopSending();
    while (program->keyer.sending()) loop.runOnce(std::chrono::milliseconds(100));
  }

  // The guardian is forked as the station is built, before the program has a thread of its own.
  SharedModemLines lines;
  ProgramFixture fixture;
  LibeventLoop loop;
  GuardedKeyLine keyLine;
  Platform platform;
  std::unique_ptr<Program> program;
};

void EnterToKeyDown(benchmark::State& state) {
  RunningStation station;
  if (const Status opened = station.keyLine.open(1); !opened) {
    state.SkipWithError(opened.message().c_str());
    return;
  }
  Durations keyDowns, echoes;
  for (auto _ : state) {
    station.program->totals.LastSeq = 5000;  // every QSO takes the same number: the log never fills
    station.fillQso();
    TaskScreen line(station.program->screen, station.program->keys,
                    RunQsoEntryFrom(QsoEntryContextOf(*station.program), QsoEntryStep::LocationInput));
    line.start();
    for (const char* letter : {"S", "C", "L", "A"}) line.key(letter);

    std::optional<Clock::time_point> keyDown;
    const Clock::time_point enter = Clock::now();
    {
      KeyDownWatch watch(station.lines);
      line.key("\r");
      keyDown = watch.wait();
    }
    if (!keyDown) {
      state.SkipWithError("the key never went down");
      break;
    }
    keyDowns.add(state, *keyDown - enter);

    const Clock::time_point typed = Clock::now();
    line.key("Q");
    echoes.keep(Clock::now() - typed);
    if (station.program->screen.text(16, 20, 1) != "Q") {
      state.SkipWithError("the letter was not drawn in the call field");
      break;
    }
    line.key("\x1b");
    station.endKeying();
  }
  keyDowns.record("enter_to_key_down");
  echoes.record("key_echo");
  state.counters["key_down_median_ms"] = keyDowns.median();
  state.counters["key_down_p99_ms"] = keyDowns.p99();
  state.counters["echo_median_ms"] = echoes.median();
  state.counters["echo_p99_ms"] = echoes.p99();
  state.SetLabel("target: under 5 ms");
  std::printf(
      "Enter on a complete QSO to the first key-down (DTR): median %.3f ms, p99 %.3f ms; key echo of the same run: "
      "median %.3f ms, p99 %.3f ms (target: under 5 ms)\n",
      keyDowns.median(), keyDowns.p99(), echoes.median(), echoes.p99());
}

BENCHMARK(EnterToKeyDown)->Iterations(ScaledIterations(200))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
