#include "call/door_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

TextFileReader::TextFileReader(Disk& disk, const std::string& path)
    : file_(disk.Open(path, OpenMode::Read, Access::Plain)) {}

std::vector<std::string> TextFileReader::ReadLines(std::size_t maxLines) {
  return SplitTextLines(file_->ReadStream(std::string::npos), maxLines);
}

double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.push_back(text[i++]);
  bool point = false, digits = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.push_back(c);
  }
  if (!digits) return 0;
  return std::strtod(number.c_str(), nullptr);
}

int RoundedNumber(std::string_view text) {
  double value = std::rint(NumberValue(text));
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (value > kMax) return std::numeric_limits<int>::max();
  if (value < kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string TimeOfDayText(double secondsSinceMidnight, bool withSeconds) {
  long s = static_cast<long>(std::floor(secondsSinceMidnight));
  s = ((s % 86400) + 86400) % 86400;
  char text[16];
  if (withSeconds)
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%02ld:%02ld", s / 3600, s / 60 % 60);
  return text;
}
