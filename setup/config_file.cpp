#include "config_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/text.h"

bool ReadConfigFile(const std::string& path, ConfigLines& lines, int& count) {
  std::ifstream in(path, std::ios::binary);
  count = 0;
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ConfigLinesOf(bytes.str(), lines, count);
  return true;
}

void ConfigLinesOf(std::string_view bytes, ConfigLines& lines, int& count) {
  // The door's own line splitting, so that both read the same lines.
  count = 0;
  for (const std::string& line : SplitTextLines(bytes, kConfigLines)) lines[count++] = line;
}

std::string WriteConfigFile(const std::string& path, const ConfigLines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return std::strerror(errno);
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int error = errno;
  if (std::fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && std::rename(temp.c_str(), path.c_str()) == 0) return "";
  if (written) error = errno;
  std::remove(temp.c_str());
  return std::strerror(error);
}
