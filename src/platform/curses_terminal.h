#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "screen/console.h"
#include "screen/key_source.h"

// How many colours the sysop's terminal shows.
enum class ColorDepth { Mono, Eight, Sixteen };

// How one PC text attribute is drawn with curses: a colour pair and flags.
struct CellLook {
  int pair = 0;
  bool bold = false, blink = false, reverse = false;
  bool operator==(const CellLook&) const = default;
};

// The curses colour number of PC colour 0-15 (COLOR_RED for PC 4, and 8
// more for the bright ones).
int CursesColorOf(int pcColor);
// How attribute `attr` (background * 16 + foreground, bit 7 blink) is drawn
// at `depth`: with 16 colours every foreground has its own pair; with 8 the
// bright ones are bold; without colours, bold and reverse stand in.
CellLook LookOf(std::uint8_t attr, ColorDepth depth);
// The curses foreground and background of colour pair `pair` at `depth`
// (pair 0 is white on black).
std::pair<int, int> PairColors(int pair, ColorDepth depth);
// Number of colour pairs used at `depth`, pair 0 included.
int PairCount(ColorDepth depth);

// The door's form of a curses function-key code (keypad mode): NUL and the
// PC scan code for function, cursor and editing keys, "\r" for Enter, "\b"
// for Backspace; "" for keys a PC keyboard has no code for.
std::string PcKeyForCursesKey(int keyCode);
// The door's form of a typed character: its code-page-437 byte, "\b" for
// DEL; "" when the code page has no such character.
std::string PcKeyForCharacter(char32_t ch);

// The sysop's real terminal, driven with ncursesw: shows the console's 80x25
// grid and reads the keyboard. The terminal is put back as it was when this
// object goes, at exit, and on the fatal signals (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT) unless someone else takes them
// over once it is open; they then take their default course. Only one can
// be open at a time.
class CursesTerminal : public ConsoleRenderer, public KeySource {
 public:
  struct Impl;
  explicit CursesTerminal(std::unique_ptr<Impl> impl);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Draws the cells that changed since the last call, and the cursor; on a
  // terminal smaller than 80x25, one line naming the size needed instead,
  // until the terminal grows (KEY_RESIZE, read with the keys).
  void Present(const ScreenGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) override;
  void Beep() override;
  // The next key in the door's form ("" when none is waiting).
  std::string ReadKey() override;
  // The terminal's input descriptor (-1 once the terminal is gone).
  int PollFd() const override;
  // True once the terminal has hung up or closed (poll reports a hang-up or
  // an error on it, or a read finds the end of its input), or the program
  // was told to end (SIGHUP, SIGTERM). From then on nothing is drawn.
  bool Gone() const override;
  // The colours this terminal was found to have.
  ColorDepth Depth() const;
  // Whether characters are drawn as Unicode (a UTF-8 terminal) rather
  // than with the terminal's line-drawing set and plain ASCII.
  bool Unicode() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens the sysop's terminal on the given descriptors (they need not be the
// program's standard input and output, e.g. /dev/tty). Returns nullptr when
// there is no usable terminal: a descriptor that is not a terminal, no TERM,
// a terminal type unknown or unable to place the cursor, or one already
// open. Adopts the environment's character type locale when the program
// still has the "C" one, so that a UTF-8 terminal gets Unicode.
std::unique_ptr<CursesTerminal> OpenSysopTerminal(int inFd, int outFd);
