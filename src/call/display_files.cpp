#include "call/display_files.h"

#include <memory>
#include <sstream>
#include <string>

#include "base/errors.h"
#include "base/text.h"
#include "call/door_state.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "platform/disk.h"
#include "platform/serial_line.h"
#include "call/supervision.h"

namespace {

// The picture is held as one text of at most this many bytes; a larger file
// is shown up to this length rather than ending the call.
constexpr std::size_t kMaxPictureBytes = 32767;
// The caller can stop the picture at this many points spread over it.
constexpr std::size_t kPictureStops = 23;
constexpr int kLinesPerPage = 15;
constexpr int kFileNotFound = 53;
const std::string kClearScreen = "\x1b[2J";

// Reads the picture: every byte but the file's last one (editors leave an
// end-of-file mark there), at most kMaxPictureBytes. False when there is
// no picture file.
bool ReadPicture(Disk& disk, const std::string& path, std::string& text) {
  std::unique_ptr<DiskFile> file;
  try {
    file = disk.Open(path, OpenMode::Read, Access::Plain);
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return false;
    throw;
  }
  // One byte more than is ever shown tells whether the last byte of the
  // file is among them.
  text = file->ReadStream(kMaxPictureBytes + 1);
  if (!text.empty()) text.pop_back();
  return true;
}

// The instructions file as a stream of its text; false when it cannot be
// read.
bool ReadInstructions(Disk& disk, const std::string& path, std::istringstream& in) {
  try {
    in.str(disk.Open(path, OpenMode::Read, Access::Plain)->ReadStream(std::string::npos));
    return true;
  } catch (const DoorError&) {
    return false;
  }
}

// One piece of the picture to the sysop's console and the caller; true when
// either side asked to stop with "S".
bool ShowPiece(DoorState& st, const std::string& piece) {
  st.io.console.WriteRaw(piece);
  st.io.console.Present();
  st.KeyText = st.io.console.ReadLocalKey();
  if (!st.LocalMode) {
    CheckCarrier(st);
    ReadRemoteKey(st);
    st.io.serial.SendText(piece);
  }
  return UpperCase(st.KeyText) == "S";
}

// The next line of the instructions, ended by CR LF, CR or LF; false at the
// end of the text (a DOS end-of-file mark ends it too).
bool NextLine(std::istream& in, std::string& line) {
  line.clear();
  int c = in.get();
  if (c == EOF || c == 26) return false;
  while (c != EOF && c != 26 && c != '\r' && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = in.get();
  }
  if (c == '\r' && in.peek() == '\n') in.get();
  if (c == 26) in.unget();
  return true;
}

void PrintText(DoorState& st, const std::string& text, int row, int col, int fg) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, -1, 0);
}

void DrawPageFrame(DoorState& st) {
  const std::string bar(78, '\xdc');
  st.PendingText.clear();
  PrintAt(st, 1, 1, 16, 0, 0);
  PrintText(st, bar, 2, 2, 2);
  PrintText(st, "- " + st.GameName + " Instructions -", 4, 24, 15);
  PrintText(st, std::string(21, '\xcd'), 5, 29, 2);
  PrintText(st, bar, 6, 2, 2);
  PrintText(st, bar, 22, 2, 2);
}

// Both prompts are erased with the same 28 blanks.
void ErasePrompt(DoorState& st) { PrintText(st, std::string(28, ' '), 23, 26, -1); }

// *** [C]ontinue   [A]bort *** on row 23; true when the caller chose abort.
bool PagePrompt(DoorState& st) {
  PrintText(st, "*** ", 23, 26, 12);
  st.PendingText = "[ ]ontinue   [ ]bort ";
  SetColor(st, 15, -1);
  st.PendingText = "***";
  SetColor(st, 12, -1);
  PrintText(st, "C", 23, 31, 12);
  PrintText(st, "A", 23, 44, 12);
  GetKey(st, 1);
  return UpperCase(st.KeyText) == "A";
}

void EndPrompt(DoorState& st) {
  PrintText(st, "*** ", 23, 26, 12);
  st.PendingText = "Any Key For Main Menu";
  SetColor(st, 15, -1);
  st.PendingText = " ***";
  SetColor(st, 12, -1);
  GetKey(st, 1);
  ErasePrompt(st);
}

// Shows the lines of `in` 15 to a page; false when the caller aborted.
bool ShowPages(DoorState& st, std::istream& in) {
  std::string line;
  int n = 0;
  while (NextLine(in, line)) {
    ++n;
    PrintText(st, line, 6 + n, 8, 14);
    if (n < kLinesPerPage) continue;
    if (PagePrompt(st)) return false;
    ErasePrompt(st);
    n = 0;
    SetColor(st, -1, 0);
    for (int row = 7; row < 7 + kLinesPerPage; ++row) ClearToEndOfLine(st, row, 1);
  }
  return true;
}

}  // namespace

void ShowDisplayFile(DoorState& st) {
  st.PendingText.clear();
  PrintAt(st, 1, 1, 16, 0, 0);
  std::string text;
  if (!ReadPicture(st.io.disk, DoorFile(st, ".ANS"), text)) return;
  // Both screens have just been cleared; the picture's own clear would
  // only make the local screen flicker.
  if (std::size_t at = text.find(kClearScreen); at != std::string::npos)
    text.erase(at, kClearScreen.size());

  const std::size_t length = text.size() / kPictureStops;
  for (std::size_t k = 0; k < kPictureStops; ++k)
    if (ShowPiece(st, text.substr(k * length, length))) return;
  if (text.size() > kPictureStops * length) {
    const std::string rest = text.substr(kPictureStops * length);
    st.io.console.WriteRaw(rest);
    if (!st.LocalMode) {
      CheckCarrier(st);
      st.io.serial.SendText(rest);
    }
  }
  Pause(st, 5, 1);
  WipeLocalScreen(st);
}

void ShowInstructions(DoorState& st) {
  st.GameActive = false;
  DrawPageFrame(st);
  std::istringstream in;
  if (!ReadInstructions(st.io.disk, DoorFile(st, ".HPS"), in)) {
    // Without the file the caller still gets back to the menu or the game,
    // with the points of the call intact.
    PrintText(st, "Instructions are not available.", 7, 8, 14);
  } else if (!ShowPages(st, in)) {
    return;
  }
  EndPrompt(st);
}
