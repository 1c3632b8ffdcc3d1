#include "call/configuration.h"

#include <vector>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/door_text.h"

namespace {
constexpr int kInputPastEnd = 62;
constexpr int kIllegalFunctionCall = 5;
constexpr std::size_t kBannerTextLimit = 50;
}  // namespace

void ReadConfiguration(Call& st, CallSettings& settings) {
  st.StartupStep = 3;
  TextFileReader file(st.io.disk, settings.ConfigFile);
  st.StartupStep = 4;
  std::vector<std::string> lines = file.ReadLines(12);
  if (lines.size() < 12) throw DoorError(kInputPastEnd, settings.ConfigFile + ": fewer than 12 lines");
  for (std::size_t i = 0; i < 11; ++i) lines[i] = StripBlanks(lines[i]);

  DoorConfig& c = settings.Config;
  c.ComPort = lines[0];
  c.MultiNodeSetting = UpperCase(lines[1]);
  c.BbsName = lines[2];
  c.SysopName = lines[3];
  c.DropFileName = lines[4];
  c.DropFilePath = lines[5] + lines[4];
  c.LogSetting = lines[6];
  c.AsciiBulletinFile = lines[7];
  c.AnsiBulletinFile = lines[8];
  c.DoorTitle = lines[9];
  c.BannerText = lines[10].substr(0, kBannerTextLimit);
  c.CallerCharset = lines[11];
  settings.MultiNode = c.MultiNodeSetting == "Y";
  if (!settings.LocalMode) SplitPortLine(c);
}

void SplitPortLine(DoorConfig& c) {
  std::string& line = c.ComPort;
  // A device path ("/dev/ttyUSB0") names the line whole, slashes and all.
  if (line.size() <= 1 || line.front() == '/' || CallerOnDoor32Handle(line)) return;
  std::size_t slash = line.find('/');
  if (slash == std::string::npos)
    throw DoorError(kIllegalFunctionCall, "port line '" + line + "' has no interrupt part");
  line.erase(slash);
}

bool CallerOnDoor32Handle(const std::string& line1) { return UpperCase(StripBlanks(line1)) == "DOOR32"; }

bool CallerWantsUtf8(const std::string& line12) { return UpperCase(StripBlanks(line12)) == "UTF8"; }
