// The voice keyer's response, over its real parts (ALSA's file output into a FIFO, the key-line
// guardian, rigctld's dummy radio for the radio's PTT and modem lines in shared memory over a
// plain file for RTS):
// - Enter on a complete QSO in phone while Enter sends the messages (run), with the PTT keyed,
//   to the first sample of the thanks the sound device is given, beside the echo of a letter
//   typed in the next call field of the same run. Target: under 50 ms.
// - Esc while a message plays to the PTT off. Target: within 20 ms. (rigctld's dummy radio
//   itself takes some 50 ms over a "T 0" before it reports the PTT off.)
// - SIGKILL of a program with the PTT on to the PTT off, dropped by the guardian. Target:
//   within 100 ms.
// Each prints the median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "platform/alsa_voice_player.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "screens/qso_entry.h"
#include "station/qso_entry_state.h"
#include "support/durations.h"
#include "support/rigctld_process.h"
#include "support/shared_modem_lines.h"
#include "ui/task_screen.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Samples = 100;
constexpr int Radio = 1;  // the benchmarks' argument: 0 for RTS

void WriteMessage(const std::filesystem::path& file) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  const std::vector<std::int16_t> samples(12000, 1000);  // a quarter of a second: "thank you"
  sf_write_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
}

// Spins until `done` or a second has passed; the time it became true.
Clock::time_point WhenTrue(const std::function<bool()>& done) {
  const auto giveUp = Clock::now() + 1s;
  while (!done() && Clock::now() < giveUp) {
  }
  return Clock::now();
}

// The PTT as the benchmark reads it back.
class PttWatch {
 public:
  PttWatch(bool radio, const std::filesystem::path& dir) : radio_(radio) {
    if (radio_) rig_ = std::make_unique<RigctldProcess>();
    WriteFileBytes(dir / "ttyFake0", "");
  }
  std::string iniLine() const { return radio_ ? "ptt = radio\n" : "ptt = rts\n"; }
  std::string rigSection() const { return radio_ ? "[rig]\nmodel = 2\ndevice = " + rig_->address() + "\n" : ""; }
  PttRoute route() const {
    return radio_ ? PttRoute{PttRoute::Line::Radio, 0, rig_->address()} : PttRoute{PttRoute::Line::Rts, 1, ""};
  }
  bool on() const { return radio_ ? rig_->transmitting().value_or(false) : lines_.lines() == TIOCM_RTS; }
  SharedModemLines& lines() { return lines_; }
  const char* name() const { return radio_ ? "radio (rigctld)" : "RTS"; }

 private:
  bool radio_;
  std::unique_ptr<RigctldProcess> rig_;
  SharedModemLines lines_;
};

void Report(benchmark::State& state, Durations& durations, const std::string& what, const char* target) {
  const double median = durations.median();
  const double p99 = durations.p99();
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.SetLabel(std::string(target));
  std::printf("%s: median %.3f ms, p99 %.3f ms (target: %s)\n", what.c_str(), median, p99, target);
}

// Reads the FIFO to its end on a thread of its own, noting when the first sample came.
class FirstSample {
 public:
  explicit FirstSample(const std::filesystem::path& fifo) : fifo_(fifo) {
    thread_ = std::thread([this, fifo] {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
      char buffer[65536];
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        if (!came_) {
          at_ = Clock::now();
          came_ = true;
        }
      }
      ::close(fd);
    });
  }
  ~FirstSample() {
    if (thread_.joinable()) thread_.join();
  }
  // Ends the reading when no message comes: a writer that opens and closes at once.
  void giveUp() {
    const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  // Once the message has been played to its end.
  Clock::time_point at() {
    if (thread_.joinable()) thread_.join();
    return at_;
  }

 private:
  std::filesystem::path fifo_;
  std::atomic<bool> came_{false};
  Clock::time_point at_{};
  std::thread thread_;
};

// Everything of W6ABC's QSO but the location, on 20 m phone, with Enter running.
void FillQso(Program& p) {
  QsoEntryState& e = p.entry;
  e.mode = "PH";
  e.band = " 20";
  e.voiceActive = true;
  e.enterSends = EnterSends::Run;
  e.nextSeq = p.totals.LastSeq + 1;
  e.call = "W6ABC";
  e.defaultCall = e.call;
  e.dupe = false;
  e.time = "1602";
  e.number = "0012";
}

void EnterToFirstSample(benchmark::State& state) {
  const bool radio = state.range(0) == Radio;
  if (radio && !RigctldProcess::Available()) {
    state.SkipWithError("rigctld is not installed");
    return;
  }
  ProgramFixture f;
  PttWatch ptt(radio, f.dir.path());
  GuardedKeyLine guardian((f.dir / "ttyFake").string(), f.dir.path(), ptt.lines());
  AlsaVoicePlayer player;
  f.voicePlayer = &player;
  f.ptt = &guardian;
  WriteMessage(f.dir / "TU.WAV");
  ::mkfifo((f.dir / "played.fifo").c_str(), 0600);
  WriteFileBytes(f.dir / "KVL.INI", ptt.rigSection() + "[operating]\nenter-sends = run\n[voice]\ntu = TU.WAV\n" +
                                        ptt.iniLine() + "device = file:FILE=" + (f.dir / "played.fifo").string() +
                                        ",FORMAT=raw\n");
  f.writeSetup("N7XX", "NV", 20, 1);
  const std::unique_ptr<Program> p = f.startProgram();
  Durations firstSamples, echoes;
  for (auto _ : state) {
    p->totals.LastSeq = 5000;  // every QSO takes the same number: the log never fills
    FillQso(*p);
    TaskScreen line(p->screen, p->keys, RunQsoEntryFrom(QsoEntryContextOf(*p), QsoEntryStep::LocationInput));
    line.start();
    for (const char* letter : {"S", "C", "L", "A"}) line.key(letter);
    FirstSample first(f.dir / "played.fifo");
    const Clock::time_point enter = Clock::now();
    line.key("\r");
    const Clock::time_point typed = Clock::now();
    line.key("Q");
    echoes.keep(Clock::now() - typed);
    if (p->screen.text(16, 20, 1) != "Q" || !p->voice.playing()) {
      state.SkipWithError("the thanks did not play, or the letter was not drawn in the next call field");
      p->voice.stop();
      first.giveUp();
      break;
    }
    line.key("\x1b");
    firstSamples.add(state, first.at() - enter);
    // The next thanks is timed from a transmitter off the air, not behind this one's PTT off.
    p->voice.stop();
    WhenTrue([&] { return !ptt.on(); });
  }
  firstSamples.record("enter_to_first_sample");
  echoes.record("key_echo");
  state.counters["first_sample_median_ms"] = firstSamples.median();
  state.counters["first_sample_p99_ms"] = firstSamples.p99();
  state.counters["echo_median_ms"] = echoes.median();
  state.counters["echo_p99_ms"] = echoes.p99();
  state.SetLabel(std::string("PTT on ") + ptt.name() + "; target: under 50 ms");
  std::printf(
      "Enter on a complete QSO to the first sample of the thanks, PTT on %s: median %.3f ms, p99 %.3f ms; key echo "
      "of the same run: median %.3f ms, p99 %.3f ms (target: under 50 ms)\n",
      ptt.name(), firstSamples.median(), firstSamples.p99(), echoes.median(), echoes.p99());
}

void EscToPttOff(benchmark::State& state) {
  const bool radio = state.range(0) == Radio;
  if (radio && !RigctldProcess::Available()) {
    state.SkipWithError("rigctld is not installed");
    return;
  }
  const TempDir dir;
  PttWatch ptt(radio, dir.path());
  GuardedKeyLine guardian((dir / "ttyFake").string(), dir.path(), ptt.lines());
  Durations durations;
  for (auto _ : state) {
    if (!guardian.on(ptt.route())) {
      state.SkipWithError("the PTT does not go on");
      return;
    }
    WhenTrue([&] { return ptt.on(); });
    const Clock::time_point esc = Clock::now();
    guardian.off();
    durations.add(state, WhenTrue([&] { return !ptt.on(); }) - esc);
  }
  Report(state, durations, std::string("Esc to the PTT off on ") + ptt.name(), "within 20 ms");
}

void KillToPttOff(benchmark::State& state) {
  const bool radio = state.range(0) == Radio;
  if (radio && !RigctldProcess::Available()) {
    state.SkipWithError("rigctld is not installed");
    return;
  }
  const TempDir dir;
  PttWatch ptt(radio, dir.path());
  Durations durations;
  for (auto _ : state) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const pid_t program = ::fork();
    if (program == 0) {
      GuardedKeyLine guardian((dir / "ttyFake").string(), dir.path(), ptt.lines());
      // The request returns at once; the kill must come once the guardian has keyed.
      LibeventLoop loop;
      std::optional<bool> keyed;
      const EventLoop::Watch answer = guardian.whenKeyed(loop, [&](const Status& status) { keyed = bool(status); });
      if (!guardian.on(ptt.route())) keyed = false;
      while (!keyed) loop.runOnce(std::chrono::milliseconds(100));
      const char on = *keyed ? 1 : 0;
      [[maybe_unused]] const ssize_t told = ::write(ready[1], &on, 1);
      ::pause();
      ::_exit(0);
    }
    char on = 0;
    [[maybe_unused]] const ssize_t heard = ::read(ready[0], &on, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (on == 0) {
      ::kill(program, SIGKILL);
      ::waitpid(program, nullptr, 0);
      state.SkipWithError("the PTT does not go on");
      return;
    }
    const Clock::time_point killed = Clock::now();
    ::kill(program, SIGKILL);
    durations.add(state, WhenTrue([&] { return !ptt.on(); }) - killed);
    ::waitpid(program, nullptr, 0);
  }
  Report(state, durations, std::string("SIGKILL to the PTT off on ") + ptt.name(), "within 100 ms");
}

BENCHMARK(EnterToFirstSample)->Arg(0)->Arg(Radio)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EscToPttOff)->Arg(0)->Arg(Radio)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(KillToPttOff)->Arg(0)->Arg(Radio)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
