// What stands in for the PC: the parts every station of a session is built over.
#pragma once

#include <filesystem>

namespace kvl {

class Clock;
class EventLoop;
class KeyLine;
class Ptt;
class Keyboard;
class Screen;
class SidePanel;
class Speaker;
class Timer;
class VoicePlayer;

// Built once by main() (or a test) and shared by every run; each outlives the stations built
// over it.
struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Timer& timer;
  KeyLine& keyLine;
  Speaker& speaker;
  std::filesystem::path workDir;  // the current directory: KVL.SYS, CWKEYS.INI, relative data paths
  EventLoop& loop;
  SidePanel& sidePanel;  // the terminal's columns beyond the screen; none on an 80-column one
  // The voice keyer's sound and PTT; a test that plays no voice gives neither.
  VoicePlayer* voicePlayer = nullptr;
  Ptt* ptt = nullptr;
};

}  // namespace kvl
