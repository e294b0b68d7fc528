// kvl: the Marovel QSO party logger, run in the contest directory given or the current one.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/kvl_app.h"
#include "platform/alsa_speaker.h"
#include "platform/alsa_voice_player.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "platform/speaker_thread.h"
#include "platform/steady_timer.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"

namespace {

// Everything that touches the machine lives in this scope, so that however the run ends
// (Esc, a signal, a failure) the log is closed, the key lifted and the terminal restored
// before anything is printed. The key line's guardian is forked first, while the program
// has no thread and no terminal to hand down; one guardian serves every restart of the run.
kvl::RunResult RunOnThisMachine() {
  kvl::GuardedKeyLine keyLine;
  kvl::SteadyTimer timer;
  kvl::AlsaSpeaker sound(timer);
  kvl::SpeakerThread speaker(sound);
  kvl::AlsaVoicePlayer voicePlayer;
  kvl::SystemClock clock;
  kvl::LibeventLoop loop;
  kvl::Screen screen;
  kvl::Terminal terminal(keyLine, loop);
  kvl::TerminalKeyboard keyboard(terminal, screen);
  const kvl::Platform platform{screen,
                               keyboard,
                               clock,
                               timer,
                               keyLine,
                               speaker,
                               std::filesystem::current_path(),
                               loop,
                               terminal.sidePanel(),
                               &voicePlayer,
                               &keyLine};
  return kvl::RunKvl(platform);
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    // Before the guardian is forked and the terminal taken: an answer starts nothing.
    if (const std::optional<int> answered = kvl::AnswerCommandLine(argc, argv, std::cout, std::cerr)) {
      return *answered;
    }
    const kvl::RunResult result = RunOnThisMachine();
    if (!result.message.empty()) std::cerr << "kvl: " << result.message << '\n';
    return result.exitCode;
  } catch (const kvl::TerminationRequested& request) {
    // Every change is on disk already; the exit status says which signal ended the run,
    // as a shell reports it (143 for SIGTERM, 129 for SIGHUP).
    return 128 + request.signal;
  } catch (const std::exception& failure) {
    std::cerr << "kvl: " << failure.what() << '\n';
  } catch (...) {
    std::cerr << "kvl: stopped by an unexpected failure\n";
  }
  return 1;
}
