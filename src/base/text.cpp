#include "base/text.h"

#include <algorithm>

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string StripBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines) {
  // Some editors begin a text they save as UTF-8 with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun and not yet ended
  for (std::size_t i = 0; i < bytes.size() && lines.size() < maxLines; ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
      open = true;
    }
  }
  if (open && lines.size() < maxLines) lines.push_back(line);
  return lines;
}

std::string GroupThousands(const std::string& digits) {
  std::string s = digits.substr(std::min(digits.find_first_not_of(' '), digits.size()));
  // The sign stands before the groups, not in the first one.
  std::string sign;
  if (!s.empty() && s.front() == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  std::size_t n = s.size();
  if (n <= 3) return sign + s;
  std::size_t r = n % 3;
  std::string result = s.substr(0, r);
  for (std::size_t pos = r; pos < n; pos += 3) result += "," + s.substr(pos, 3);
  if (!result.empty() && result.front() == ',') result.erase(0, 1);
  return sign + result;
}

std::string OrdinalText(int day) {
  if (day < 1 || day > 31) return "";
  const char* suffix = "th";
  if (day == 1 || day == 21 || day == 31)
    suffix = "st";
  else if (day == 2 || day == 22)
    suffix = "nd";
  else if (day == 3 || day == 23)
    suffix = "rd";
  return std::to_string(day) + suffix;
}
