// ncursesw writes the terminal's escape sequences; this file decides when to draw, keeps the
// colour pairs, and reads the keyboard's bytes and the ending signals when the event loop wakes for them.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace kvl {
namespace {

// Long enough for the rest of a key's escape sequence to arrive, short enough that Esc
// feels immediate.
constexpr std::chrono::milliseconds EscapeDelay{25};
constexpr std::size_t ReadChunk = 256;

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGWINCH}) sigaddset(&set, signal);
  return set;
}

// The signals are taken from a descriptor instead of a handler, so there is no state shared
// with a handler and the wait for a key sees them. They stay held to the end: teardown is
// the very thing a second SIGTERM must not cut short.
FileDescriptor HoldSignals() {
  const sigset_t set = WatchedSignals();
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
    throw std::system_error(errno, std::generic_category(), "sigprocmask");
  FileDescriptor fd(signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!fd.valid()) throw std::system_error(errno, std::generic_category(), "signalfd");
  return fd;
}

// Raw keys and no echo. The terminal library never reads a key: its key table knows only
// the encodings TERM names and takes any other sequence for Esc and some letters, so the
// bytes go through KeySequenceParser. Nor may it look for typed-ahead keys, which would cut
// a redraw short with nobody left to finish it.
void SetUpInput() {
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  typeahead(-1);
}

// The frames are Unicode box drawing, so wide characters need a UTF-8 character set. A
// session whose character set has no frames (most often the bare C locale of a service or
// a container) gets C.UTF-8, which every terminal of today displays.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void ShowCursor(int visibility) {
  // Terminals without a block cursor get the normal one.
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
}

}  // namespace

// The terminal library's own description of TERM, read and put away again: newterm() prints
// its failure and ends the program, and a terminal without cursor addressing would get a
// screen of scrolled lines.
Status CheckTerminal() {
  if (::isatty(STDIN_FILENO) == 0) return Status::Failure(Status::Code::Invalid, "standard input is not a terminal");
  if (::isatty(STDOUT_FILENO) == 0) return Status::Failure(Status::Code::Invalid, "standard output is not a terminal");
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return Status::Failure(Status::Code::Invalid, "TERM is not set");
  int found = 0;
  if (setupterm(name, STDOUT_FILENO, &found) != OK) {
    if (found == 0)
      return Status::Failure(Status::Code::NotFound,
                             std::string("TERM=") + name + " names no terminal this system knows");
    return Status::Failure(Status::Code::NotFound, "the system has no terminal descriptions (terminfo)");
  }
  char* moveCursor = tigetstr("cup");
  const bool addressable = moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    return Status::Failure(Status::Code::Invalid, std::string("the terminal ") + name + " cannot move the cursor");
  return Status::Ok();
}

void Terminal::CursesCloser::operator()(::screen* curses) const {
  endwin();
  delscreen(curses);
}

Terminal::Terminal(KeyLine& keyLine, EventLoop& loop) : keyLine_(keyLine), loop_(loop), signals_(HoldSignals()) {
  UseUtf8Characters();
  ::screen* curses = newterm(nullptr, stdout, stdin);
  if (curses == nullptr) throw std::runtime_error("cannot use this terminal; is TERM set?");
  curses_.reset(curses);
  SetUpInput();
  setUpColors();
  fitPanel();
  keyboardWatch_ = loop_.watchReadable(STDIN_FILENO, [this] { readInput(); });
  signalWatch_ = loop_.watchReadable(signals_.get(), [this] { takeSignals(); });
}

// The watches go first: nothing may read the terminal once it is given back.
Terminal::~Terminal() {
  sequenceTimer_.reset();
  keyboardWatch_.reset();
  signalWatch_.reset();
  keyLine_.keyUp();
  curses_.reset();
}

void Terminal::setUpColors() {
  if (!has_colors() || start_color() != OK) return;
  colors_ = COLORS >= 16 ? TerminalColors::Sixteen : TerminalColors::Eight;
}

// Pairs are made as colours are first used; a screen uses few of the 128 combinations, and
// a terminal with only 64 pairs then still shows each in its own colours.
short Terminal::pairFor(int fg, int bg) {
  if (colors_ == TerminalColors::None) return 0;
  short& pair = pairs_[static_cast<std::size_t>(fg * 8 + bg)];
  if (pair == 0 && nextPair_ < COLOR_PAIRS &&
      init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
    pair = nextPair_++;
  }
  return pair;
}

void Terminal::draw(const TerminalCellUpdate& update) {
  const TerminalCell& cell = update.cell;
  const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
  attr_t attributes = A_NORMAL;
  if (cell.bold) attributes |= A_BOLD;
  if (cell.reverse) attributes |= A_REVERSE;
  cchar_t character{};
  setcchar(&character, text, attributes, pairFor(cell.fg, cell.bg), nullptr);
  // Written without moving the cursor, so the bottom-right cell does not scroll the screen.
  mvadd_wchnstr(update.row - 1, update.col - 1, &character, 1);
}

void Terminal::show(const Screen& screen) {
  ringBells(screen);
  if (!TerminalFitsGrid(COLS, LINES)) {
    showSizeNotice();
    return;
  }
  const TerminalImage wanted = RenderImage(screen, colors_);
  if (!shown_) {
    erase();
    panelShown_.reset();
  }
  for (const TerminalCellUpdate& update : ChangedCells(shown_, wanted)) draw(update);
  drawPanel();
  const TerminalCursor cursor = CursorFor(screen);
  move(cursor.row - 1, cursor.col - 1);
  ShowCursor(cursor.visibility);
  refresh();
  shown_ = wanted;
  noticeShown_ = false;
}

// Drawn before the cursor is placed, so the cursor stays where the grid wants it.
void Terminal::drawPanel() {
  const TerminalPanelImage wanted = RenderPanel(sidePanel_, colors_);
  for (const TerminalCellUpdate& update : ChangedPanelCells(panelShown_, wanted)) draw(update);
  panelShown_ = wanted;
  panelShownChange_ = sidePanel_.changeCount();
}

void Terminal::fitPanel() {
  const SidePanelSize size = SidePanelSizeFor(COLS, LINES);
  panelShown_.reset();
  sidePanel_.resize(size.cols, size.rows);
}

void Terminal::showSizeNotice() {
  shown_.reset();
  panelShown_.reset();
  panelShownChange_ = sidePanel_.changeCount();
  if (noticeShown_) return;
  erase();
  int row = 0;
  for (const std::string& line : SizeNotice(COLS, LINES)) mvaddnstr(row++, 0, line.c_str(), COLS);
  ShowCursor(0);
  refresh();
  noticeShown_ = true;
}

void Terminal::ringBells(const Screen& screen) {
  if (screen.bellCount() > bellsRung_) beep();
  bellsRung_ = screen.bellCount();
}

// Keys already read are given without waiting, one at a time, so the grid can be drawn
// between them.
std::optional<Key> Terminal::nextInput() {
  takeSignals();
  if (std::optional<Key> key = takeQueued()) return key;
  loop_.runOnce();
  return takeQueued();
}

// The operator cannot see what a key would do, so none may do anything.
std::optional<Key> Terminal::takeQueued() {
  if (!fitsGrid()) inputs_.clear();
  if (inputs_.empty()) return std::nullopt;
  Key key = inputs_.front();
  inputs_.pop_front();
  return key;
}

bool Terminal::fitsGrid() const { return TerminalFitsGrid(COLS, LINES); }

void Terminal::takeSignals() {
  bool resized = false;
  signalfd_siginfo info{};
  while (::read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo != SIGWINCH) throw TerminationRequested{static_cast<int>(info.ssi_signo)};
    resized = true;
  }
  if (resized) resize();
}

void Terminal::resize() {
  const bool fitted = fitsGrid();
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  if (!fitted && fitsGrid()) {
    // Bytes still unread were typed while the screen was hidden; they go unseen too.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    keyParser_ = KeySequenceParser{};
    sequenceTimer_.reset();
  }
  shown_.reset();
  noticeShown_ = false;
  fitPanel();
}

// Everything there is, so that a burst of typing is parsed in one wake-up. Standard input
// stays blocking (the shell shares it), so the bytes still waiting are asked for first.
void Terminal::readInput() {
  int waiting = 0;
  do {
    std::array<char, ReadChunk> bytes{};
    const ssize_t got = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // Readable with nothing to read is the end of the input: the terminal is gone, or the
    // input is no terminal at all. Waiting on would only spin.
    if (got <= 0) throw TerminationRequested{SIGHUP};
    queue(keyParser_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(got))));
  } while (::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0);
  // An open sequence waits no longer than the lone-Esc delay after its last byte.
  if (keyParser_.waiting()) {
    sequenceTimer_ = loop_.after(EscapeDelay, [this] { queue(keyParser_.expire()); });
  } else {
    sequenceTimer_.reset();
  }
}

void Terminal::queue(const std::vector<Key>& inputs) { inputs_.insert(inputs_.end(), inputs.begin(), inputs.end()); }

TerminalKeyboard::TerminalKeyboard(Terminal& terminal, Screen& screen)
    : terminal_(terminal), screen_(screen), pacer_(screen, [this] { showIfChanged(); }) {}

void TerminalKeyboard::showIfChanged() {
  if (shownChange_ == screen_.changeCount() && !terminal_.stale()) return;
  terminal_.show(screen_);
  shownChange_ = screen_.changeCount();
  pacer_.shown();
}

std::optional<Key> TerminalKeyboard::next() {
  showIfChanged();
  return terminal_.nextInput();
}

}  // namespace kvl
