// Enter on a complete QSO while Enter sends the messages (run): the time from the key to the
// first key-down of the thanks on DTR, beside the echo of a letter typed in the next call field
// of the same run (the screen's grid drawn, in the program). Target: median and 99th percentile
// under 5 ms. The key line is the real one (the guardian, a child process, keys the port). Only
// the port KVL_TEST_SERIAL_PORT names is keyed; without one the port is a plain file whose
// modem-control lines are kept in shared memory, so the key-down is seen without a transmitter.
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
#include "cw/dtr_sampler.h"
#include "cw/test_serial_port.h"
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

// When DTR went up after arm(); nothing when it did not within two seconds.
class KeyDownWatch {
 public:
  virtual ~KeyDownWatch() = default;
  virtual void arm() = 0;
  virtual std::optional<Clock::time_point> wait() = 0;
};

// The lines in shared memory, watched on a thread of its own from before the key.
class SharedLinesWatch : public KeyDownWatch {
 public:
  explicit SharedLinesWatch(const SharedModemLines& lines) : lines_(lines) {}
  ~SharedLinesWatch() override {
    if (thread_.joinable()) thread_.join();
  }
  SharedLinesWatch(const SharedLinesWatch&) = delete;
  SharedLinesWatch& operator=(const SharedLinesWatch&) = delete;

  void arm() override {
    keyDown_.reset();
    thread_ = std::thread([this, before = lines_.dtrRaises()] {
      const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
      while (lines_.dtrRaises() == before) {
        if (Clock::now() > giveUp) return;
      }
      keyDown_ = Clock::now();
    });
  }
  std::optional<Clock::time_point> wait() override {
    thread_.join();
    return keyDown_;
  }

 private:
  const SharedModemLines& lines_;
  std::optional<Clock::time_point> keyDown_;
  std::thread thread_;
};

// The real port KVL_TEST_SERIAL_PORT names, its DTR sampled from a descriptor of its own.
class PortWatch : public KeyDownWatch {
 public:
  explicit PortWatch(const std::string& device) : sampler_(device) {}
  const std::string& problem() const { return sampler_.problem(); }

  void arm() override { sampler_.start(); }
  std::optional<Clock::time_point> wait() override {
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
    while (!sampler_.dtr() && Clock::now() < giveUp) std::this_thread::yield();
    for (const DtrSampler::Edge& edge : sampler_.stop()) {
      if (edge.dtr) return edge.at;
    }
    return std::nullopt;
  }

 private:
  DtrSampler sampler_;
};

// A station at 30 wpm on CW port 1 (or the test port's) with Enter sending the messages, over
// the real key line.
struct RunningStation {
  explicit RunningStation(const std::optional<TestSerialPort>& port) {
    if (port) {
      auto watch = std::make_unique<PortWatch>(port->device);  // opened before the key line's open
      problem = watch->problem();
      keyDown = std::move(watch);
      keyLine = std::make_unique<GuardedKeyLine>(port->devicePrefix);
      cwPort = port->cwPort;
    } else {
      WriteFileBytes(fixture.file("ttyFake0"), "");  // port 1
      keyDown = std::make_unique<SharedLinesWatch>(lines);
      keyLine = std::make_unique<GuardedKeyLine>((fixture.dir / "ttyFake").string(), fixture.dir.path(), lines);
    }
    WriteFileBytes(fixture.file("KVL.INI"), "[operating]\nenter-sends = run\n");
    fixture.writeSetup("N7XX", "NV", 30, cwPort);
    program =
        std::make_unique<Program>(Platform{fixture.screen, fixture.keyboard, fixture.clock, fixture.timer, *keyLine,
                                           fixture.speaker, fixture.dir.path(), loop, fixture.sidePanel});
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

  SharedModemLines lines;
  ProgramFixture fixture;
  LibeventLoop loop;
  int cwPort = 1;
  std::string problem;  // why the port cannot be watched
  std::unique_ptr<KeyDownWatch> keyDown;
  // The guardian is forked as the station is built, before the program has a thread of its own.
  std::unique_ptr<GuardedKeyLine> keyLine;
  std::unique_ptr<Program> program;
};

void EnterToKeyDown(benchmark::State& state) {
  std::string whyNot;
  const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
  RunningStation station(port);
  if (!station.problem.empty()) {
    state.SkipWithError(("no serial port to watch: " + station.problem).c_str());
    return;
  }
  if (const Status opened = station.keyLine->open(station.cwPort); !opened) {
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
    station.keyDown->arm();
    line.key("\r");
    keyDown = station.keyDown->wait();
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
  const std::string path = port ? "on " + port->device : std::string("on shared-memory lines");
  state.SetLabel("DTR " + path + "; target: under 5 ms");
  std::printf(
      "Enter on a complete QSO to the first key-down (DTR %s): median %.3f ms, p99 %.3f ms; key echo of the same "
      "run: median %.3f ms, p99 %.3f ms (target: under 5 ms)\n",
      path.c_str(), keyDowns.median(), keyDowns.p99(), echoes.median(), echoes.p99());
}

BENCHMARK(EnterToKeyDown)->Iterations(ScaledIterations(200))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
