#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/ansi_interpreter.h"
#include "screen/screen_grid.h"

class KeySource;

// Draws the console's grid somewhere a person can see it (the sysop's
// terminal). The console calls it; it never changes the grid.
class ConsoleRenderer {
 public:
  virtual ~ConsoleRenderer() = default;
  // Brings the visible screen up to date with `grid` and the cursor.
  virtual void Present(const ScreenGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) = 0;
  // Sounds the terminal's bell.
  virtual void Beep() = 0;
};

// The sysop's local console: an 80x25 colour text screen held in memory,
// with the operations of a PC text-mode console, a raw ANSI device and the
// keyboard. What it shows reaches a real terminal only through a renderer.
class LocalConsole {
 public:
  explicit LocalConsole(KeySource& keys, ConsoleRenderer* renderer = nullptr);

  // Local foreground colour 0-15 for later printing.
  void SetForeground(int fg);
  // Local background colour 0-7 for later printing.
  void SetBackground(int bg);
  // Current foreground / background colours.
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  // Cursor to (row, col), 1-based, and whether it is shown.
  void MoveCursor(int row, int col, bool visible);
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return visible_; }
  // Prints text at the cursor in the current colours. Code 7 beeps, 13 goes
  // to column 1, 29 moves one column left; other bytes are characters. Text
  // wraps at column 80 and scrolls within the text area. With `endLine` the
  // cursor then goes to the start of the next line.
  // A character written in column 80 leaves the cursor there; the line wraps
  // only when the next character comes (so 80 characters and a line end
  // advance one line, and a full bottom line does not scroll by itself).
  void Print(std::string_view text, bool endLine);
  // Limits printing, clearing and scrolling to rows top..bottom.
  void SetTextArea(int top, int bottom);
  int AreaTop() const { return areaTop_; }
  int AreaBottom() const { return areaBottom_; }
  // Blanks the text area in the current colours; cursor to its top left.
  void ClearTextArea();
  // The video BIOS rectangle scroll (1-based, inclusive): up for lines > 0,
  // down for lines < 0, blank for 0; new rows in attribute attr % 256.
  void ScrollRect(int top, int left, int bottom, int right, int lines, int attr);
  // Writes bytes to the raw console device: its ANSI sequences are
  // interpreted as a PC console's ANSI driver would.
  void WriteRaw(std::string_view bytes);
  // Sounds the bell.
  void Beep();
  // The next key from the keyboard without waiting ("" when none).
  std::string ReadLocalKey();
  // Descriptor to wait on for keys, or -1.
  int KeyPollFd() const;
  // Whether the keyboard is gone for good (the sysop's terminal closed).
  bool KeysGone() const;
  // Shows the current screen through the renderer, if any.
  void Present();

  const ScreenGrid& Grid() const { return grid_; }
  ScreenGrid& Grid() { return grid_; }
  // Number of beeps so far (the in-memory console's bell).
  int BeepCount() const { return beeps_; }
  // Whether text is now written blinking (attribute bit 7; set only by the
  // raw device's ESC[5m, cleared by its ESC[0m).
  bool Blink() const { return blink_; }

 private:
  friend class AnsiInterpreter;
  void PutChar(std::uint8_t ch);
  void NewLine();
  // Down one row, scrolling the text area when the cursor is on its bottom
  // row (or below it); the column stays.
  void LineFeed();
  std::uint8_t Attr() const { return static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | (bg_ * 16 + fg_)); }

  KeySource& keys_;
  ConsoleRenderer* renderer_;
  ScreenGrid grid_;
  AnsiInterpreter ansi_;
  int fg_ = 7, bg_ = 0;
  int row_ = 1, col_ = 1;
  bool visible_ = true;
  bool wrapPending_ = false;  // a character sits in column 80; wrap before the next
  bool blink_ = false;
  int areaTop_ = 1, areaBottom_ = 25;
  int beeps_ = 0;
};
