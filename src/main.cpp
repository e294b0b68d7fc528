// kvl: the Marovel QSO party logger, run in the contest directory.
#include <filesystem>
#include <iostream>

#include "app/kvl_app.h"
#include "platform/alsa_speaker.h"
#include "platform/serial_key_line.h"
#include "platform/steady_timer.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"

int main() {
  kvl::RunResult result;
  {
    kvl::SteadyTimer timer;
    kvl::SerialKeyLine keyLine(timer);
    kvl::AlsaSpeaker speaker(timer);
    kvl::SystemClock clock;
    kvl::Screen screen;
    kvl::Terminal terminal(keyLine);  // restores the terminal and lifts the key on any exit
    kvl::TerminalKeyboard keyboard(terminal, screen);
    kvl::Platform platform{screen, keyboard, clock, timer, keyLine, speaker, std::filesystem::current_path()};
    result = kvl::RunKvl(platform);
  }
  if (!result.message.empty()) std::cerr << "kvl: " << result.message << '\n';
  return result.exitCode;
}
