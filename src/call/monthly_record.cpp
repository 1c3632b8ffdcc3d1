#include "call/monthly_record.h"

#include <string>
#include <vector>

#include "call/door_state.h"
#include "call/screen_output.h"
#include "call/text_helpers.h"
#include "records/record_codec.h"
#include "screen/console.h"

namespace {

const std::string kEsc = "\x1b";
constexpr char kDoubleH = '\xCD', kSingleH = '\xC4', kDoubleV = '\xBA', kSingleV = '\xB3';
constexpr int kColourLeft = 5, kColourTop = 7, kMonoLeft = 34, kMonoTop = 3;

std::string Csi(const std::string& code) { return kEsc + "[" + code; }

// 186/204/199/200 + seven runs of five `fill` separated by `between`, + `right`.
std::string Rule(char left, char fill, char between, char right) {
  std::string line(1, left);
  for (int i = 0; i < 7; ++i) line += std::string(5, fill) + (i < 6 ? std::string(1, between) : "");
  return line + right;
}

// A line of 41 `fill` between `left` and `right`.
std::string Wide(char left, char fill, char right) { return left + std::string(41, fill) + right; }

// One day's cell: its number and room for the mark, in colour or not.
std::string DayCell(int day, bool colour) {
  std::string cell = day < 10 ? " " : "";
  if (colour) return cell + Csi("1;37m") + std::to_string(day) + "   " + Csi("0;35m");
  return cell + std::to_string(day) + "   ";
}

// The row of a week's seven days, 1-7, 8-14, 15-21 or 22-28.
std::string WeekRow(int firstDay, bool colour) {
  std::string line(1, kDoubleV);
  for (int i = 0; i < 7; ++i) line += DayCell(firstDay + i, colour) + (i < 6 ? kSingleV : kDoubleV);
  return line;
}

// The colour frame, rows 7 to 22 from column 5.
std::vector<std::string> ColourFrame() {
  std::vector<std::string> rows;
  rows.push_back(Csi("6C") + Csi("0;1;31m") + "* " + Csi("37m") + "Your Monthly Playing Record " + Csi("31m") + "*" +
                 Csi("0;35m"));
  rows.push_back(Rule('\xC9', kDoubleH, '\xD1', '\xBB'));
  for (int week = 0; week < 4; ++week) {
    rows.push_back(WeekRow(1 + 7 * week, true));
    rows.push_back(Rule('\xC7', kSingleH, '\xC5', '\xB6'));
  }
  std::string last(1, kDoubleV);
  for (int day = 29; day <= 31; ++day) last += DayCell(day, true) + kSingleV;
  for (int i = 0; i < 3; ++i) last += Csi("5C") + kSingleV;
  rows.push_back(last + Csi("5C") + kDoubleV);
  rows.push_back(Rule('\xCC', kDoubleH, '\xCF', '\xB9'));
  rows.push_back(kDoubleV + std::string(" ") + Csi("1;32m") + "O " + Csi("37m") + "= " + Csi("36m") + "Playable " +
                 Csi("1;31m") + "X " + Csi("37m") + "= " + Csi("36m") + "Played " + Csi("35m") + "U " + Csi("1;37m") +
                 "= " + Csi("36m") + "Unplayable  " + Csi("0;35m") + kDoubleV);
  rows.push_back(Wide('\xCC', kDoubleH, '\xB9'));
  rows.push_back(kDoubleV + Csi("41C") + kDoubleV);
  rows.push_back(Wide('\xC8', kDoubleH, '\xBC') + Csi("0m"));
  return rows;
}

// The monochrome frame, rows 3 to 20 from column 34.
std::vector<std::string> MonoFrame() {
  std::vector<std::string> rows;
  rows.push_back("      * Your Monthly Playing Record *");
  rows.push_back(Rule('\xC9', kDoubleH, '\xD1', '\xBB'));
  for (int week = 0; week < 4; ++week) {
    rows.push_back(WeekRow(1 + 7 * week, false));
    rows.push_back(Rule('\xC7', kSingleH, '\xC5', '\xB6'));
  }
  std::string last(1, kDoubleV);
  for (int day = 29; day <= 31; ++day) last += std::to_string(day) + "   " + kSingleV;
  for (int i = 0; i < 4; ++i) last += std::string(5, ' ') + (i < 3 ? kSingleV : kDoubleV);
  rows.push_back(last);
  rows.push_back(Rule('\xCC', kDoubleH, '\xCF', '\xB9'));
  rows.push_back(kDoubleV + std::string("         O = Days To Make-Up             ") + kDoubleV);
  rows.push_back(kDoubleV + std::string("         X = Days Already Played         ") + kDoubleV);
  rows.push_back(kDoubleV + std::string("         U = Unplayable Days             ") + kDoubleV);
  rows.push_back(Wide('\xCC', kDoubleH, '\xB9'));
  rows.push_back(Wide(kDoubleV, ' ', kDoubleV));
  rows.push_back(Wide('\xC8', kDoubleH, '\xBC'));
  return rows;
}

// Each frame line carries its own position; the local console's ANSI
// device draws it and the caller gets it as it is.
void DrawFrame(Call& st, const std::vector<std::string>& rows, int top, int left) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string line = Csi(std::to_string(top + static_cast<int>(i)) + ";" + std::to_string(left) + "H") + rows[i];
    st.io.console.WriteRaw(line);
    SendToCaller(st.screens, line + "\r\n");
  }
}

// The 31 marks: the playing record up to today, "U" after it and for
// days the month does not have.
std::string Marks(Call& st) {
  std::string marks;
  int days = DaysInMonth(st);
  for (int day = 1; day <= kDaysInRecord; ++day)
    marks += day <= days && day <= st.session.TodayNumber ? PlayMark(st.session.CurrentPlayer.PlayRecord, day) : 'U';
  return marks;
}

Colour MarkColour(char mark) {
  if (mark == 'U') return Colour::LightMagenta;
  if (mark == 'X') return Colour::LightRed;
  return Colour::Green;
}

}  // namespace

void ShowMonthlyRecord(Call& st) {
  using enum Colour;
  Screens& out = st.screens;
  const bool colour = !out.callerMono;
  const std::string marks = Marks(st);
  for (int row = 7; row <= 22; ++row) Text(out, row, 5, Keep, Black, std::string(43, ' '));
  if (colour)
    DrawFrame(st, ColourFrame(), kColourTop, kColourLeft);
  else
    DrawFrame(st, MonoFrame(), kMonoTop, kMonoLeft);
  for (int day = 1; day <= kDaysInRecord; ++day) {
    int week = (day - 1) / 7, place = (day - 1) % 7;
    char mark = marks[static_cast<std::size_t>(day - 1)];
    const std::string text(1, mark);
    if (colour)
      Text(out, 9 + 2 * week, 9 + 6 * place, MarkColour(mark), Keep, text);
    else
      Text(out, 5 + 2 * week, 38 + 6 * place, White, Keep, text);
  }
  if (colour)
    Text(out, 21, 10, White, Keep, "SysOp allows ");
  else
    Text(out, 19, 39, White, Keep, "SysOp allows ");
  Text(out, LightRed, Keep, "0");
  Text(out, White, Keep, " Extra Days per Day.");
}
