// The real terminal through ncursesw: it owns the terminal's state from start to end, draws
// the grid on it, and hands over keys, resizes and the signals that end the program.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/event_loop.h"
#include "platform/file_descriptor.h"
#include "platform/frame_pacer.h"
#include "platform/key_line.h"
#include "platform/key_sequence_parser.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/side_panel.h"
#include "platform/status.h"
#include "platform/terminal_render.h"

struct screen;  // the terminal library's SCREEN, kept out of this header

namespace kvl {

// Ok when kvl can take the terminal: keys come from one on standard input, the screen goes to
// one on standard output, and TERM names a terminal that can move the cursor; otherwise the
// reason, in one line. Opens no file and leaves the terminal as it was.
Status CheckTerminal();

// Thrown out of a wait for a key when the program is asked to end (SIGTERM, SIGHUP, SIGINT)
// or its terminal has gone, so that unwinding closes the log, lifts the key and restores
// the terminal. It is no std::exception, so no handler meant for failures can swallow it.
struct TerminationRequested {
  int signal;
};

class Terminal {
 public:
  // Takes over the terminal and puts its keyboard and signals on `loop`; the signals that
  // end the program are held from now on and only taken while waiting.
  Terminal(KeyLine& keyLine, EventLoop& loop);
  // Lifts the key first, then gives the terminal back as it was.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Brings the terminal up to date with the grid and the side panel: the cells that changed,
  // the cursor, the bell.
  void show(const Screen& screen);
  // True when the terminal must be drawn again although the grid has not changed.
  bool stale() const { return (!shown_ && !noticeShown_) || panelChanged(); }

  // The panel beside the grid, sized to the terminal; what is drawn on it shows at the next show().
  SidePanel& sidePanel() { return sidePanel_; }

  // The next input: one already read, or else the loop runs once first, and nothing means
  // something else woke it (a resize, a timer, another source) and the grid may want
  // drawing. Input that comes while the terminal is too small for the grid is dropped.
  // Throws TerminationRequested.
  std::optional<Key> nextInput();
  // Throws TerminationRequested when an ending signal is pending; a resize is kept for the
  // next wait.
  void checkSignals() { takeSignals(); }

 private:
  struct CursesCloser {
    void operator()(::screen* curses) const;
  };
  void setUpColors();
  short pairFor(int fg, int bg);
  void draw(const TerminalCellUpdate& update);
  void showSizeNotice();
  void drawPanel();
  bool panelChanged() const { return panelShownChange_ != sidePanel_.changeCount(); }
  void fitPanel();
  void ringBells(const Screen& screen);
  bool fitsGrid() const;
  void takeSignals();
  void resize();
  std::optional<Key> takeQueued();
  void readInput();
  void queue(const std::vector<Key>& inputs);

  KeyLine& keyLine_;
  EventLoop& loop_;
  FileDescriptor signals_;
  std::unique_ptr<::screen, CursesCloser> curses_;
  TerminalColors colors_ = TerminalColors::None;
  std::array<short, 16 * 8> pairs_{};  // colour pair of each (fg, bg), 0 until first used
  short nextPair_ = 1;
  std::optional<TerminalImage> shown_;  // what the terminal shows of the grid, when known
  SidePanel sidePanel_;
  std::optional<TerminalPanelImage> panelShown_;  // what it shows of the panel, when known
  std::optional<std::uint64_t> panelShownChange_;
  bool noticeShown_ = false;
  int bellsRung_ = 0;
  KeySequenceParser keyParser_;
  std::deque<Key> inputs_;  // read and parsed, not yet taken
  EventLoop::Watch keyboardWatch_;
  EventLoop::Watch signalWatch_;
  EventLoop::Watch sequenceTimer_;  // gives up an open sequence
};

class TerminalKeyboard : public Keyboard {
 public:
  // Draws `screen` on the terminal whenever it waits, and once a frame while the grid keeps
  // changing without a wait.
  TerminalKeyboard(Terminal& terminal, Screen& screen);

  // Draws the grid first when it changed, so the operator sees what he answers, then waits
  // for one wake-up of the loop.
  std::optional<Key> next() override;
  void checkForTermination() override { terminal_.checkSignals(); }

 private:
  void showIfChanged();

  Terminal& terminal_;
  const Screen& screen_;
  std::optional<std::uint64_t> shownChange_;
  FramePacer pacer_;
};

}  // namespace kvl
