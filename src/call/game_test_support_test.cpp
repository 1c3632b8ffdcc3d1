// Test helpers of the game (compiled with the tests only).
#include <gtest/gtest.h>

#include <map>

#include "base/calendar.h"
#include "call/game_test_support.h"
#include "screen/console.h"

namespace game_test {

namespace {

// The long arm of the cross: marker columns 32-44 run from row 5 to row 17.
bool InLongColumn(int col) { return col >= 32 && col <= 44; }
// Rows 9-13 run from column 20 to column 56.
bool InLongRow(int row) { return row >= 9 && row <= 13; }

void Repeat(std::string& keys, char key, int times) { keys.append(times > 0 ? times : 0, key); }

}  // namespace

void PrepareForPlay(FakeCall& call, const std::string& userName) {
  DoorState& st = call.st;
  call.ConnectCaller();
  st.UserName = userName;
  st.CurrentPlayer.ScoreDay = DayOfDate(call.clock.date);  // the day of a loaded record
  st.CallPhase = 2;
  st.GameActive = true;
  int now = static_cast<int>(call.clock.now);
  st.StartTime = now - 310;
  st.Deadline = st.StartTime + 45 * 60 - 5;
  st.LastKeyTime = now;
}

void CallerKeys(FakeCall& call, std::string_view keys) {
  for (char key : keys) call.Remote(std::string(1, key));
}

std::string CursorKeys(Pos from, Pos to) {
  std::string keys;
  auto vertical = [&](int fromRow, int toRow) {
    Repeat(keys, '2', (toRow - fromRow) / 2);
    Repeat(keys, '8', (fromRow - toRow) / 2);
  };
  auto horizontal = [&](int fromCol, int toCol) {
    Repeat(keys, '6', (toCol - fromCol) / 6);
    Repeat(keys, '4', (fromCol - toCol) / 6);
  };
  // Along the long arm first when the target lies on it, else across.
  if (InLongColumn(from.col) || InLongRow(to.row)) {
    vertical(from.row, to.row);
    horizontal(from.col, to.col);
  } else {
    horizontal(from.col, to.col);
    vertical(from.row, to.row);
  }
  return keys;
}

std::string MoveKeys(Pos& cursor, Pos from, Pos to) {
  std::string keys = CursorKeys(cursor, from) + " " + CursorKeys(from, to) + " ";
  cursor = to;
  return keys;
}

ScreenGrid RenderStream(std::string_view stream) {
  FakeKeys keys;
  LocalConsole remote(keys);
  remote.WriteRaw(stream);
  return remote.Grid();
}

std::string StreamBeforeLastClear(const std::string& stream) {
  std::size_t clear = stream.rfind("\x1b[2J");
  return clear == std::string::npos ? stream : stream.substr(0, clear);
}

std::string RowAsText(const ScreenGrid& grid, int row) {
  static const std::map<int, std::string> kBoxCharacters = {
      {179, "│"}, {180, "┤"}, {191, "┐"}, {192, "└"}, {193, "┴"}, {194, "┬"}, {195, "├"}, {196, "─"},
      {197, "┼"}, {217, "┘"}, {218, "┌"}, {219, "█"}, {220, "▄"}, {223, "▀"}, {254, "■"},
  };
  std::string text;
  for (int col = 1; col <= ScreenGrid::kCols; ++col) {
    int ch = grid.At(row, col).ch;
    auto box = kBoxCharacters.find(ch);
    if (box != kBoxCharacters.end()) {
      text += box->second;
    } else if (ch >= 32 && ch < 127) {
      text += static_cast<char>(ch);
    } else {
      text += "<" + std::to_string(ch) + ">";
    }
  }
  return text;
}

std::string RowColours(const ScreenGrid& grid, int row) {
  static const char kHex[] = "0123456789abcdef";
  std::string colours;
  for (int col = 1; col <= ScreenGrid::kCols; ++col) {
    int attr = grid.At(row, col).attr;
    colours += attr < 16 ? kHex[attr] : '?';
  }
  return colours;
}

}  // namespace game_test
