#include "call/display_files.h"

#include <memory>
#include <sstream>
#include <string>

#include "base/errors.h"
#include "base/text.h"
#include "call/door_state.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "platform/disk.h"
#include "platform/serial_line.h"
#include "screen/console.h"

namespace {

// The picture is held as one text of at most this many bytes; a larger file
// is shown up to this length rather than ending the call.
constexpr std::size_t kMaxPictureBytes = 32767;
// The caller can stop the picture at this many points spread over it.
constexpr std::size_t kPictureStops = 23;
constexpr int kLinesPerPage = 15;
constexpr int kFileNotFound = 53;
const std::string kClearScreen = "\x1b[2J";

using enum Colour;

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
bool ShowPiece(Call& st, const std::string& piece) {
  st.io.console.WriteRaw(piece);
  st.io.console.Present();
  std::string key = st.io.console.ReadLocalKey();
  if (CallerConnected(st.screens)) {
    CheckCarrier(st);
    if (std::string remote = ReadRemoteKey(st.io.serial, st.burst); !remote.empty()) key = remote;
    SendToCaller(st.screens, piece);
  }
  return UpperCase(key) == "S";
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

void DrawPageFrame(Call& st) {
  Screens& out = st.screens;
  const std::string bar(78, '\xdc');
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 2, 2, Green, Keep, bar);
  Text(out, 4, 24, White, Keep, "- " + kGameName + " Instructions -");
  Text(out, 5, 29, Green, Keep, std::string(21, '\xcd'));
  Text(out, 6, 2, Green, Keep, bar);
  Text(out, 22, 2, Green, Keep, bar);
}

// Both prompts are erased with the same 28 blanks.
void ErasePrompt(Screens& out) { Text(out, 23, 26, Keep, Keep, std::string(28, ' ')); }

// *** [C]ontinue   [A]bort *** on row 23; true when the caller chose abort.
bool PagePrompt(Call& st) {
  Screens& out = st.screens;
  Text(out, 23, 26, LightRed, Keep, "*** ");
  Text(out, White, Keep, "[ ]ontinue   [ ]bort ");
  Text(out, LightRed, Keep, "***");
  Text(out, 23, 31, LightRed, Keep, "C");
  Text(out, 23, 44, LightRed, Keep, "A");
  return UpperCase(GetKey(st, KeyClass::LettersDigitsBlank)) == "A";
}

void EndPrompt(Call& st) {
  Screens& out = st.screens;
  Text(out, 23, 26, LightRed, Keep, "*** ");
  Text(out, White, Keep, "Any Key For Main Menu");
  Text(out, LightRed, Keep, " ***");
  GetKey(st, KeyClass::LettersDigitsBlank);
  ErasePrompt(out);
}

// Shows the lines of `in` 15 to a page; false when the caller aborted.
bool ShowPages(Call& st, std::istream& in) {
  std::string line;
  int n = 0;
  while (NextLine(in, line)) {
    ++n;
    Text(st.screens, 6 + n, 8, Yellow, Keep, line);
    if (n < kLinesPerPage) continue;
    if (PagePrompt(st)) return false;
    ErasePrompt(st.screens);
    n = 0;
    SetColours(st.screens, Keep, Black);
    for (int row = 7; row < 7 + kLinesPerPage; ++row) ClearToEndOfLine(st.screens, row, 1);
  }
  return true;
}

}  // namespace

void ShowDisplayFile(Call& st) {
  Text(st.screens, 1, 1, ClearScreen, Black, "");
  std::string text;
  if (!ReadPicture(st.io.disk, DoorFile(".ANS"), text)) return;
  // Both screens have just been cleared; the picture's own clear would
  // only make the local screen flicker.
  if (std::size_t at = text.find(kClearScreen); at != std::string::npos) text.erase(at, kClearScreen.size());

  const std::size_t length = text.size() / kPictureStops;
  for (std::size_t k = 0; k < kPictureStops; ++k)
    if (ShowPiece(st, text.substr(k * length, length))) return;
  if (text.size() > kPictureStops * length) {
    const std::string rest = text.substr(kPictureStops * length);
    st.io.console.WriteRaw(rest);
    if (CallerConnected(st.screens)) {
      CheckCarrier(st);
      SendToCaller(st.screens, rest);
    }
  }
  Pause(st, 5);
  WipeLocalScreen(st);
}

void ShowInstructions(Call& st) {
  st.game.Active = false;
  DrawPageFrame(st);
  std::istringstream in;
  if (!ReadInstructions(st.io.disk, DoorFile(".HPS"), in)) {
    // Without the file the caller still gets back to the menu or the game,
    // with the points of the call intact.
    Text(st.screens, 7, 8, Yellow, Keep, "Instructions are not available.");
  } else if (!ShowPages(st, in)) {
    return;
  }
  EndPrompt(st);
}

void WipeLocalScreen(Call& st) {
  struct Panel {
    int top, bottom, left, right, direction;  // direction: 1 up, -1 down
  };
  static constexpr Panel kPanels[] = {
      {1, 12, 1, 16, -1}, {1, 12, 17, 32, 1},   {1, 12, 33, 48, -1}, {1, 12, 49, 64, 1},   {1, 12, 65, 80, -1},
      {13, 23, 1, 16, 1}, {13, 23, 17, 32, -1}, {13, 23, 33, 48, 1}, {13, 23, 49, 64, -1}, {13, 23, 65, 80, 1},
  };
  for (int round = 0; round < 12; ++round) {
    for (const Panel& p : kPanels) ScrollWindow(st.io.console, p.top, p.left, p.bottom, p.right, p.direction, 7);
    Wait(st, 0.01);
  }
}
