#include "call/configuration.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "call/door_test_files.h"
#include "call/fake_call.h"

namespace {

// Reads the sample configuration with one line replaced.
struct ConfigRead {
  FakeCall call;
  void Run(int lineNumber, const std::string& value, bool local = false, const std::string& ending = "\r\n") {
    std::vector<std::string> lines = SampleConfigLines();
    if (lineNumber > 0) lines[lineNumber - 1] = value;
    std::string text;
    for (const auto& line : lines) text += line + ending;
    call.WriteFile("TARVOLIN.CFG", text);
    call.settings.ConfigFile = "TARVOLIN.CFG";
    call.settings.LocalMode = local;
    ReadConfiguration(call.st, call.settings);
  }
};

TEST(Configuration, ReadsEveryLineWithAnyLineEnd) {
  for (std::string ending : {"\r\n", "\n", "\r"}) {
    ConfigRead r;
    r.Run(0, "", false, ending);
    const DoorConfig& c = r.call.settings.Config;
    EXPECT_EQ(c.ComPort, "2");
    EXPECT_EQ(c.BbsName, "SAMPLE BBS");
    EXPECT_EQ(c.SysopName, "Sam Sysop");
    EXPECT_EQ(c.DropFilePath, "DOOR.SYS");
    EXPECT_EQ(c.LogSetting, "LOG");
    EXPECT_EQ(c.DoorTitle, "Tarvolin");
    EXPECT_EQ(c.BannerText, "Have fun!");
    EXPECT_FALSE(r.call.settings.MultiNode);
    EXPECT_EQ(r.call.st.StartupStep, 4);
  }
}

// As some Windows editors save it: a UTF-8 byte-order mark before line 1.
TEST(Configuration, AByteOrderMarkIsIgnored) {
  FakeCall call;
  call.WriteFile("TARVOLIN.CFG", "\xEF\xBB\xBF" + CrLfLines(SampleConfigLines()));
  call.settings.ConfigFile = "TARVOLIN.CFG";
  ReadConfiguration(call.st, call.settings);
  EXPECT_EQ(call.settings.Config.ComPort, "2");
  EXPECT_EQ(call.settings.Config.BbsName, "SAMPLE BBS");
}

TEST(Configuration, LineValues) {
  struct Case {
    int line;
    std::string value;
    bool local;
    std::string DoorConfig::*member;
    std::string expected;
  };
  const Case cases[] = {
      {1, "  2/5 ", false, &DoorConfig::ComPort, "2"},
      {1, "2", false, &DoorConfig::ComPort, "2"},
      {1, "/dev/ttyUSB0", false, &DoorConfig::ComPort, "/dev/ttyUSB0"},
      {1, "0", false, &DoorConfig::ComPort, "0"},
      {1, "10", true, &DoorConfig::ComPort, "10"},  // not looked at in local mode
      {2, " y ", false, &DoorConfig::MultiNodeSetting, "Y"},
      {6, "C:\\BBS", false, &DoorConfig::DropFilePath, "C:\\BBSDOOR.SYS"},
      {6, " /bbs/node1/ ", false, &DoorConfig::DropFilePath, "/bbs/node1/DOOR.SYS"},
      {11, std::string(60, 'x'), false, &DoorConfig::BannerText, std::string(50, 'x')},
      {11, "", false, &DoorConfig::BannerText, ""},
      {3, " A, B ", false, &DoorConfig::BbsName, "A, B"},
  };
  for (const Case& c : cases) {
    ConfigRead r;
    r.Run(c.line, c.value, c.local);
    EXPECT_EQ(r.call.settings.Config.*c.member, c.expected) << "line " << c.line << " '" << c.value << "'";
  }
}

TEST(Configuration, MultiNodeOnlyForY) {
  for (auto [value, multi] : {std::pair{"y", true}, {"Y", true}, {"yes", false}, {"N", false}, {"", false}}) {
    ConfigRead r;
    r.Run(2, value);
    EXPECT_EQ(r.call.settings.MultiNode, multi) << value;
  }
}

TEST(Configuration, Failures) {
  {  // missing file: step 3
    FakeCall call;
    call.settings.ConfigFile = "NONE.CFG";
    EXPECT_THROW(ReadConfiguration(call.st, call.settings), DoorError);
    EXPECT_EQ(call.st.StartupStep, 3);
  }
  {  // 11 lines: step 4
    FakeCall call;
    std::vector<std::string> lines = SampleConfigLines();
    lines.resize(11);
    call.WriteFile("T.CFG", CrLfLines(lines));
    call.settings.ConfigFile = "T.CFG";
    EXPECT_THROW(ReadConfiguration(call.st, call.settings), DoorError);
    EXPECT_EQ(call.st.StartupStep, 4);
  }
  {  // 12 lines are enough here (line 13 is read later)
    FakeCall call;
    std::vector<std::string> lines = SampleConfigLines();
    lines.resize(12);
    call.WriteFile("T.CFG", CrLfLines(lines));
    call.settings.ConfigFile = "T.CFG";
    EXPECT_NO_THROW(ReadConfiguration(call.st, call.settings));
  }
  {  // a port line of two characters without "/" cannot be split in batch mode
    ConfigRead r;
    EXPECT_THROW(r.Run(1, "10"), DoorError);
    EXPECT_EQ(r.call.st.StartupStep, 4);
  }
}

}  // namespace

TEST(CallerCharset, OnlyUtf8InAnyLetterCaseSelectsIt) {
  struct Case {
    const char* line12;
    bool utf8;
  } cases[] = {{"UTF8", true},   {"utf8", true},   {"  Utf8 ", true}, {"", false},
               {"CP437", false}, {"UTF-8", false}, {"UTF8X", false}};
  for (const Case& c : cases) EXPECT_EQ(CallerWantsUtf8(c.line12), c.utf8) << c.line12;
}
