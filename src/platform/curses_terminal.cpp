#include "platform/curses_terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/line_signals.h"
#include "screen/cp437.h"

// curses.h defines these as macros; keep them out of the rest of the file.
#undef clear
#undef erase
#undef move
#undef refresh
#undef timeout

namespace {

// PC colour number (0-7) -> curses colour number.
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair numbers are the (background, foreground) index with the low three
// bits flipped, so that white on black, the PC's usual attribute, is pair
// 0, the one pair curses gives every terminal.
int PairIndex(int fg, int bg, int fgCount) { return (bg * fgCount + fg) ^ 7; }

struct KeyScan {
  int code;
  char scan;
};

constexpr KeyScan kExtendedKeys[] = {
    {KEY_F(1), 59},
    {KEY_F(2), 60},
    {KEY_F(3), 61},
    {KEY_F(4), 62},
    {KEY_F(5), 63},
    {KEY_F(6), 64},
    {KEY_F(7), 65},
    {KEY_F(8), 66},
    {KEY_F(9), 67},
    {KEY_F(10), 68},
    {KEY_F(11), static_cast<char>(133)},
    {KEY_F(12), static_cast<char>(134)},
    {KEY_UP, 'H'},
    {KEY_DOWN, 'P'},
    {KEY_LEFT, 'K'},
    {KEY_RIGHT, 'M'},
    {KEY_HOME, 'G'},
    {KEY_END, 'O'},
    {KEY_PPAGE, 'I'},
    {KEY_NPAGE, 'Q'},
    {KEY_IC, 'R'},
    {KEY_DC, 'S'},
    {KEY_A1, 'G'},
    {KEY_A3, 'I'},
    {KEY_C1, 'O'},
    {KEY_C3, 'Q'},
    {KEY_BTAB, 15},
};

// ---- Putting the terminal back, from anywhere --------------------------
//
// A fatal signal can arrive at any moment, so everything the handler needs
// is prepared when the terminal opens: the bytes that undo what curses set
// up and the terminal modes found then. The handler only writes and calls
// tcsetattr, both safe in a signal handler.

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
constexpr int kSignalCount = static_cast<int>(std::size(kFatalSignals));

struct SavedTerminal {
  volatile std::sig_atomic_t active = 0;
  int fds[2] = {-1, -1};
  bool haveModes[2] = {false, false};
  termios modes[2] = {};
  int outFd = -1;
  char undo[512] = {};
  std::size_t undoLength = 0;
  bool handled[kSignalCount] = {};
  struct sigaction previous[kSignalCount] = {};
};

SavedTerminal g_saved;

void RestoreModes() {
  for (int i = 0; i < 2; ++i)
    if (g_saved.haveModes[i]) tcsetattr(g_saved.fds[i], TCSADRAIN, &g_saved.modes[i]);
}

void RestoreTerminalNow() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  std::size_t done = 0;
  while (done < g_saved.undoLength) {
    ssize_t n = write(g_saved.outFd, g_saved.undo + done, g_saved.undoLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  RestoreModes();
}

void OnFatalSignal(int sig) {
  int savedErrno = errno;
  RestoreTerminalNow();
  // Give the signal back to whoever had it before (normally its default
  // action, which ends the program) and let it take its course.
  for (int i = 0; i < kSignalCount; ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &g_saved.previous[i], nullptr);
  raise(sig);
  errno = savedErrno;
}

void InstallSignalHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    g_saved.handled[i] = false;
    if (sigaction(kFatalSignals[i], nullptr, &g_saved.previous[i]) != 0) continue;
    if (g_saved.previous[i].sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    g_saved.handled[i] = sigaction(kFatalSignals[i], &action, nullptr) == 0;
  }
}

void RemoveSignalHandlers() {
  for (int i = 0; i < kSignalCount; ++i)
    if (g_saved.handled[i]) sigaction(kFatalSignals[i], &g_saved.previous[i], nullptr);
}

// A terminfo string capability without its padding ("$<5>"), or "".
std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  std::string out;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// What endwin would send: attributes off, cursor shown, keypad and
// alternate screen left (or, without one, the cursor to the last line).
void PrepareUndo() {
  std::string undo = Capability("sgr0") + Capability("cnorm") + Capability("rmkx");
  std::string leave = Capability("rmcup");
  if (leave.empty()) {
    std::string cup = Capability("cup");
    if (!cup.empty()) leave = std::string(tiparm(cup.c_str(), LINES - 1, 0)) + "\r\n";
  }
  undo += leave;
  g_saved.undoLength = std::min(undo.size(), sizeof g_saved.undo);
  std::memcpy(g_saved.undo, undo.data(), g_saved.undoLength);
}

void SaveModes(int inFd, int outFd) {
  g_saved.fds[0] = inFd;
  g_saved.fds[1] = outFd;
  g_saved.outFd = outFd;
  g_saved.haveModes[0] = tcgetattr(inFd, &g_saved.modes[0]) == 0;
  g_saved.haveModes[1] = outFd != inFd && tcgetattr(outFd, &g_saved.modes[1]) == 0;
}

void RestoreAtExit() { RestoreTerminalNow(); }

// Whether the terminal type is known and can place the cursor; looked up
// before curses starts so that an unusable terminal is sent nothing.
bool CanPlaceCursor(int outFd) {
  int status = 0;
  if (setupterm(nullptr, outFd, &status) != OK) return false;
  bool can = !Capability("cup").empty();
  del_curterm(cur_term);
  return can;
}

bool IsCLocale(const char* name) { return !name || !std::strcmp(name, "C") || !std::strcmp(name, "POSIX"); }

// Without a UTF-8 terminal: the terminal's line-drawing set for box and
// block characters, plain ASCII for the rest.
chtype PlainGlyph(std::uint8_t byte) {
  static const struct {
    char32_t cp;
    char acs;  // key into the terminal's alternate character set
  } kLineDrawing[] = {
      {0x2500, 'q'}, {0x2550, 'q'}, {0x2502, 'x'}, {0x2551, 'x'}, {0x250C, 'l'}, {0x2554, 'l'}, {0x2552, 'l'},
      {0x2553, 'l'}, {0x2510, 'k'}, {0x2557, 'k'}, {0x2555, 'k'}, {0x2556, 'k'}, {0x2514, 'm'}, {0x255A, 'm'},
      {0x2558, 'm'}, {0x2559, 'm'}, {0x2518, 'j'}, {0x255D, 'j'}, {0x255B, 'j'}, {0x255C, 'j'}, {0x251C, 't'},
      {0x2560, 't'}, {0x255E, 't'}, {0x255F, 't'}, {0x2524, 'u'}, {0x2563, 'u'}, {0x2561, 'u'}, {0x2562, 'u'},
      {0x252C, 'w'}, {0x2566, 'w'}, {0x2564, 'w'}, {0x2565, 'w'}, {0x2534, 'v'}, {0x2569, 'v'}, {0x2567, 'v'},
      {0x2568, 'v'}, {0x253C, 'n'}, {0x256C, 'n'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x2591, 'a'}, {0x2592, 'a'},
      {0x2593, 'a'}, {0x2588, '0'}, {0x2584, '0'}, {0x2580, '0'}, {0x258C, '0'}, {0x2590, '0'}, {0x25A0, '0'},
      {0x00B0, 'f'}, {0x00B1, 'g'}, {0x2219, '~'}, {0x00B7, '~'}, {0x2022, '~'}, {0x2264, 'y'}, {0x2265, 'z'},
      {0x03C0, '{'}, {0x00A3, '}'}, {0x2191, '-'}, {0x25B2, '-'}, {0x2193, '.'}, {0x25BC, '.'}, {0x2190, ','},
      {0x25C4, ','}, {0x2192, '+'}, {0x25BA, '+'}, {0x2666, '`'},
  };
  char32_t cp = Cp437ToUnicode(byte);
  if (cp < 128) return static_cast<chtype>(cp);
  for (const auto& d : kLineDrawing)
    if (d.cp == cp) return NCURSES_ACS(d.acs);
  return cp == 0x00A0 ? ' ' : '?';
}

}  // namespace

// ---- Colours and keys ---------------------------------------------------

int CursesColorOf(int pcColor) { return kPcToCurses[pcColor & 7] + (pcColor & 8); }

int PairCount(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Sixteen:
      return 128;
    case ColorDepth::Eight:
      return 64;
    default:
      return 1;
  }
}

CellLook LookOf(std::uint8_t attr, ColorDepth depth) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColorDepth::Sixteen:
      look.pair = PairIndex(CursesColorOf(fg), CursesColorOf(bg), 16);
      break;
    case ColorDepth::Eight:
      look.pair = PairIndex(CursesColorOf(fg & 7), CursesColorOf(bg), 8);
      look.bold = fg >= 8;
      break;
    case ColorDepth::Mono:
      look.bold = fg >= 8;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

std::pair<int, int> PairColors(int pair, ColorDepth depth) {
  int fgCount = depth == ColorDepth::Sixteen ? 16 : 8;
  int index = pair ^ 7;
  return {index % fgCount, index / fgCount};
}

std::string PcKeyForCursesKey(int keyCode) {
  if (keyCode == KEY_BACKSPACE) return "\b";
  if (keyCode == KEY_ENTER) return "\r";
  for (const auto& k : kExtendedKeys)
    if (k.code == keyCode) return std::string(1, '\0') + k.scan;
  return "";
}

std::string PcKeyForCharacter(char32_t ch) {
  if (ch == 127) return "\b";
  if (ch == 0) return "";  // NUL would read as the start of an extended key
  int byte = UnicodeToCp437(ch);
  return byte < 0 ? "" : std::string(1, static_cast<char>(byte));
}

// ---- The terminal --------------------------------------------------------

struct CursesTerminal::Impl {
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  int inFd = -1;
  ColorDepth depth = ColorDepth::Mono;
  bool unicode = false;
  std::array<chtype, 256> plain{};
  ScreenGrid shown;
  bool redrawAll = true;
  int row = 0, col = 0;
  int cursorShown = -1;
  mutable bool gone = false;  // the terminal hung up or closed

  // What poll says of the input now (0 when nothing); notes a hang-up.
  short PollInput() const {
    if (gone) return 0;
    pollfd p{inFd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) gone = true;
    return p.revents;
  }
  // After poll called the input readable and curses found no key in it:
  // nothing to read means the end of the input.
  void NoteEndOfInput() const {
    int waiting = 0;
    if (ioctl(inFd, FIONREAD, &waiting) == 0 && waiting == 0) gone = true;
  }

  ~Impl() {
    if (screen) delscreen(screen);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
  attr_t Flags(const CellLook& look) const {
    return (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0) | (look.reverse ? A_REVERSE : 0);
  }
  bool tooSmall = false;  // the terminal shows the size it needs instead

  void DrawRow(const ScreenGrid& grid, int r);
  void SetUpColors();
  void ShowTooSmall();
};

void CursesTerminal::Impl::ShowTooSmall() {
  // Said once per size: a resize sets redrawAll.
  if (tooSmall && !redrawAll) return;
  tooSmall = true;
  redrawAll = false;
  char text[80];
  std::snprintf(text, sizeof text, "Tarvolin needs a terminal of %dx%d (this one is %dx%d)", ScreenGrid::kCols,
                ScreenGrid::kRows, COLS, LINES);
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, text, COLS);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Impl::DrawRow(const ScreenGrid& grid, int r) {
  if (unicode) {
    cchar_t cells[ScreenGrid::kCols];
    for (int c = 1; c <= ScreenGrid::kCols; ++c) {
      const Cell& cell = grid.At(r, c);
      CellLook look = LookOf(cell.attr, depth);
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      setcchar(&cells[c - 1], text, Flags(look), static_cast<short>(look.pair), nullptr);
    }
    mvwadd_wchnstr(stdscr, r - 1, 0, cells, ScreenGrid::kCols);
  } else {
    chtype cells[ScreenGrid::kCols];
    for (int c = 1; c <= ScreenGrid::kCols; ++c) {
      const Cell& cell = grid.At(r, c);
      CellLook look = LookOf(cell.attr, depth);
      cells[c - 1] = plain[cell.ch] | Flags(look) | (depth == ColorDepth::Mono ? 0 : COLOR_PAIR(look.pair));
    }
    mvwaddchnstr(stdscr, r - 1, 0, cells, ScreenGrid::kCols);
  }
}

void CursesTerminal::Impl::SetUpColors() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= PairCount(ColorDepth::Sixteen))
    depth = ColorDepth::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= PairCount(ColorDepth::Eight))
    depth = ColorDepth::Eight;
  else
    return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int p = 1; p < PairCount(depth); ++p) {
    auto [fg, bg] = PairColors(p, depth);
    init_pair(static_cast<short>(p), static_cast<short>(fg), static_cast<short>(bg));
  }
}

CursesTerminal::CursesTerminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CursesTerminal::~CursesTerminal() {
  g_saved.active = 0;
  set_term(impl_->screen);
  endwin();
  RestoreModes();  // exactly as they were found
  RemoveSignalHandlers();
}

void CursesTerminal::Present(const ScreenGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) {
  if (Gone()) return;  // nobody sees it, and a dead terminal must not hold the door up
  set_term(impl_->screen);
  if (LINES < ScreenGrid::kRows || COLS < ScreenGrid::kCols) {
    impl_->ShowTooSmall();
    return;
  }
  if (impl_->tooSmall) {
    impl_->tooSmall = false;
    impl_->redrawAll = true;
    werase(stdscr);
  }
  bool changed = impl_->redrawAll;
  for (int r = 1; r <= ScreenGrid::kRows; ++r) {
    bool same = !impl_->redrawAll;
    for (int c = 1; same && c <= ScreenGrid::kCols; ++c) same = grid.At(r, c) == impl_->shown.At(r, c);
    if (same) continue;
    impl_->DrawRow(grid, r);
    for (int c = 1; c <= ScreenGrid::kCols; ++c) impl_->shown.At(r, c) = grid.At(r, c);
    changed = true;
  }
  impl_->redrawAll = false;
  int wantCursor = cursorVisible ? 1 : 0;
  if (wantCursor != impl_->cursorShown) {
    curs_set(wantCursor);
    impl_->cursorShown = wantCursor;
    changed = true;
  }
  if (!changed && cursorRow == impl_->row && cursorCol == impl_->col) return;
  impl_->row = cursorRow;
  impl_->col = cursorCol;
  wmove(stdscr, cursorRow - 1, cursorCol - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Beep() {
  if (Gone()) return;
  set_term(impl_->screen);
  beep();
}

std::string CursesTerminal::ReadKey() {
  const bool readable = (impl_->PollInput() & POLLIN) != 0;
  if (impl_->gone) return "";
  set_term(impl_->screen);
  for (bool first = true;; first = false) {
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
      if (first && readable) impl_->NoteEndOfInput();
      return "";
    }
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      impl_->redrawAll = true;  // the next Present paints everything again
      clearok(curscr, TRUE);
      continue;
    }
    std::string key =
        kind == KEY_CODE_YES ? PcKeyForCursesKey(static_cast<int>(ch)) : PcKeyForCharacter(static_cast<char32_t>(ch));
    if (!key.empty()) return key;
  }
}

int CursesTerminal::PollFd() const { return Gone() ? -1 : impl_->inFd; }

bool CursesTerminal::Gone() const {
  if (HangupSignalled()) impl_->gone = true;
  impl_->PollInput();
  return impl_->gone;
}
ColorDepth CursesTerminal::Depth() const { return impl_->depth; }
bool CursesTerminal::Unicode() const { return impl_->unicode; }

std::unique_ptr<CursesTerminal> OpenSysopTerminal(int inFd, int outFd) {
  const char* type = std::getenv("TERM");
  if (g_saved.active || !type || !*type || !isatty(inFd) || !isatty(outFd)) return nullptr;
  if (!CanPlaceCursor(outFd)) return nullptr;
  if (IsCLocale(std::setlocale(LC_CTYPE, nullptr))) std::setlocale(LC_CTYPE, "");

  auto impl = std::make_unique<CursesTerminal::Impl>();
  impl->inFd = inFd;
  impl->unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  int inCopy = dup(inFd), outCopy = dup(outFd);
  impl->in = inCopy < 0 ? nullptr : fdopen(inCopy, "r");
  impl->out = outCopy < 0 ? nullptr : fdopen(outCopy, "w");
  if (!impl->in || !impl->out) {
    if (!impl->in && inCopy >= 0) close(inCopy);
    if (!impl->out && outCopy >= 0) close(outCopy);
    return nullptr;
  }
  SaveModes(inFd, outFd);
  // Our handlers go in first: curses then leaves SIGINT and SIGTERM alone.
  InstallSignalHandlers();
  impl->screen = newterm(nullptr, impl->out, impl->in);
  if (!impl->screen) {
    RemoveSignalHandlers();
    return nullptr;
  }
  set_term(impl->screen);
  PrepareUndo();
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  g_saved.active = 1;

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  typeahead(-1);  // draw in full even while keys are waiting
  set_escdelay(25);
  impl->SetUpColors();
  for (int b = 0; b < 256; ++b) impl->plain[b] = PlainGlyph(static_cast<std::uint8_t>(b));
  return std::make_unique<CursesTerminal>(std::move(impl));
}
