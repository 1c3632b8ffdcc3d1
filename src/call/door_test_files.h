#pragma once
// Files that the door's tests write: a configuration and drop files.
#include <string>
#include <vector>

// Joins lines with CR LF after each, as DOS tools write them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The settings of a usual single-node board; tests change single lines.
inline std::vector<std::string> SampleConfigLines() {
  return {"2", "N", "SAMPLE BBS", "Sam Sysop", "DOOR.SYS", "", "LOG", "", "", "Tarvolin", "Have fun!", "", "3"};
}

// A DOOR.SYS of `lines` lines with the given line 1, 2, 10, 19 and 20.
inline std::string DoorSys(const std::string& port, const std::string& baud, const std::string& name,
                           const std::string& minutes, const std::string& graphics) {
  std::vector<std::string> lines(52, "");
  lines[0] = port;
  lines[1] = baud;
  lines[9] = name;
  lines[18] = minutes;
  lines[19] = graphics;
  return CrLfLines(lines);
}
