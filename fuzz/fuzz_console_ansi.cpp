// Any byte stream through the sysop console's ANSI driver (the opening
// picture, the instruction pages, the chat), mixed with the door's own
// console printing: the cursor and the colours stay on the screen.
#include <string>

#include "fuzz_world.h"
#include "screen/console.h"

namespace {
void CheckConsole(const LocalConsole& console) {
  if (console.CursorRow() < 1 || console.CursorRow() > ScreenGrid::kRows || console.CursorCol() < 1 ||
      console.CursorCol() > ScreenGrid::kCols)
    FuzzFail("the cursor left the screen");
  if (console.Foreground() < 0 || console.Foreground() > 15 || console.Background() < 0 || console.Background() > 7)
    FuzzFail("a colour out of range");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoKeys keys;
  LocalConsole console(keys);
  FuzzInput in(data, size);
  while (!in.Empty()) {
    std::uint8_t op = in.Byte();
    switch (op % 8) {
      case 0:  // the chat's halves and the door's own screen area
        console.SetTextArea(op / 8 % 26, in.Byte() % 26);
        break;
      case 1:
        console.Print(in.Piece(), (op & 8) != 0);
        break;
      case 2:
        console.MoveCursor(op / 8 % 26 + 1, in.Byte() % 81 + 1, (op & 128) != 0);
        break;
      case 3:
        console.SetForeground(op / 8);
        console.SetBackground(in.Byte());
        break;
      default:
        console.WriteRaw(in.Piece());
        break;
    }
    CheckConsole(console);
  }
  return 0;
}
