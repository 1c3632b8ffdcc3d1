#include "call/display_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "call/door_test_files.h"
#include "call/fake_call.h"
#include "screen/screen_grid.h"

namespace {

const std::string E = "\x1b";
const std::string kSub = "\x1a";  // the end-of-file mark DOS editors leave
const std::string kClearSent = E + "[40m" + E + "[2J" + E + "[1;1H";

// The sysop's screen (rows 1-25) as it was when the door began a wait.
using Shot = std::vector<std::string>;

// Waits like the scripted idler, but first photographs the sysop's screen,
// so a test sees what stood there while the door waited for a key.
class PhotographingIdler : public Idler {
 public:
  explicit PhotographingIdler(FakeCall& call) : call_(call) {}
  std::vector<Shot> shots;
  void Idle(double maxSeconds) override {
    Shot shot;
    for (int row = 1; row <= ScreenGrid::kRows; ++row) shot.push_back(call_.ScreenRow(row));
    shots.push_back(shot);
    call_.idler.Idle(maxSeconds);
  }

 private:
  FakeCall& call_;
};

// A connected caller in phase 2 with plenty of time, whose call
// photographs the local screen at every wait.
class DisplayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    st.screens.caller = CallerLine::Open;
    st.time.CallOpened = true;
    st.time.StartTime = static_cast<int>(call.clock.now);
    st.time.Deadline = st.time.StartTime + 45 * 60;
  }
  // What the caller has been sent, with what this door has drawn but not yet
  // written.
  const std::string& Sent() {
    Flush(st.screens);
    return call.Sent();
  }
  // The writes to the caller's line after the one that cleared the screen.
  std::vector<std::string> PiecesSent() {
    Flush(st.screens);
    const auto& sends = call.line.sends;
    EXPECT_GE(sends.size(), 1u);
    EXPECT_EQ(sends[0], kClearSent);
    return {sends.begin() + 1, sends.end()};
  }
  FakeCall call;
  PhotographingIdler photographer{call};
  Call st{Adapters{call.clock, call.console, call.line, photographer, call.starter, call.files}, call.settings};
};

std::vector<std::string> Cut(const std::string& text, std::size_t length, std::size_t count, bool rest) {
  std::vector<std::string> pieces;
  for (std::size_t k = 0; k < count; ++k) pieces.push_back(text.substr(k * length, length));
  if (rest) pieces.push_back(text.substr(count * length));
  return pieces;
}

std::string Pattern(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

TEST_F(DisplayFiles, PictureGoesToTheCallerInTwentyThreeEqualPiecesAndTheRest) {
  const std::string big = Pattern(40000);
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> pieces;  // non-empty pieces, in order
  };
  const std::string abc23 = Pattern(23);
  const Case cases[] = {
      // 23 empty pieces, then everything as the rest.
      {"shorter than 23", "HELLO" + kSub, {"HELLO"}},
      {"exact multiple", Pattern(46) + kSub, Cut(Pattern(46), 2, 23, false)},
      {"with a rest", Pattern(50) + kSub, Cut(Pattern(50), 2, 23, true)},
      // Only the first clear goes; the second stays in the picture.
      {"clear removed once", "AB" + E + "[2J" + abc23 + E + "[2J" + kSub, Cut("AB" + abc23 + E + "[2J", 1, 23, true)},
      // The last byte is dropped even when it is not an end-of-file mark.
      {"last byte dropped", Pattern(46) + "Z", Cut(Pattern(46), 2, 23, false)},
      {"over 32,767 bytes", big, Cut(big.substr(0, 32767), 1424, 23, true)},
  };
  for (const Case& c : cases) {
    call.ClearSent();
    call.WriteFile("TARVOLIN.ANS", c.file);
    ShowDisplayFile(st);
    EXPECT_EQ(PiecesSent(), c.pieces) << c.name;
  }
}

TEST_F(DisplayFiles, LocalConsoleDrawsThePictureThenWipesIt) {
  for (bool local : {false, true}) {
    FakeCall fresh;
    PhotographingIdler photos{fresh};
    Call door{Adapters{fresh.clock, fresh.console, fresh.line, photos, fresh.starter, fresh.files}, fresh.settings};
    if (!local) fresh.ConnectCaller();
    door.screens.caller = local ? CallerLine::None : CallerLine::Open;
    fresh.WriteFile("TARVOLIN.ANS", E + "[2J" + E + "[1;33m" + E + "[3;5HTarvolin" + E + "[0;37m" + kSub);
    const double start = fresh.clock.now;
    ShowDisplayFile(door);
    ASSERT_FALSE(photos.shots.empty());
    // During the pause the picture stands on the sysop's screen.
    EXPECT_EQ(photos.shots.front()[2], "    Tarvolin") << "local " << local;
    EXPECT_GE(fresh.clock.now - start, 4.9) << "the five-second pause";
    EXPECT_EQ(fresh.ScreenRow(3), "") << "wiped afterwards";
    if (local) {
      EXPECT_EQ(fresh.Sent(), "") << "nothing goes out in local mode";
    }
  }
}

TEST_F(DisplayFiles, SFromEitherSideStopsThePictureAtOnce) {
  const std::string picture = Pattern(46);
  struct Case {
    const char* name;
    std::vector<std::string> sysopKeys;
    std::string callerBytes;
    std::size_t piecesShown;
  };
  const Case cases[] = {
      {"caller's s", {}, "s", 1},
      {"sysop's S after two other keys", {"x", "y", "S"}, "", 3},
  };
  for (const Case& c : cases) {
    call.ClearSent();
    call.WriteFile("TARVOLIN.ANS", picture + kSub);
    for (const std::string& key : c.sysopKeys) call.keys.keys.push_back(key);
    for (char b : c.callerBytes) call.line.incoming.push_back(static_cast<std::uint8_t>(b));
    const double start = call.clock.now;
    ShowDisplayFile(st);
    EXPECT_EQ(PiecesSent(), Cut(picture, 2, c.piecesShown, false)) << c.name;
    EXPECT_EQ(call.clock.now, start) << c.name << ": no pause";
  }
}

TEST_F(DisplayFiles, MissingPictureOnlyClearsTheScreens) {
  const double start = call.clock.now;
  ShowDisplayFile(st);
  EXPECT_EQ(Sent(), kClearSent);
  EXPECT_EQ(call.clock.now, start);
}

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Line " + std::to_string(i) + ", \"quoted\"\r\n";
  return text;
}

const std::string kPagePrompt = std::string(25, ' ') + "*** [C]ontinue   [A]bort ***";
const std::string kEndPrompt = std::string(25, ' ') + "*** Any Key For Main Menu ***";

TEST_F(DisplayFiles, FifteenLinesGiveAPagePromptThenAnEmptyPageWithTheEndPrompt) {
  call.WriteFile("TARVOLIN.HPS", Lines(1, 15));
  st.game.Active = true;
  call.Remote("c");
  call.Remote("x");
  ShowInstructions(st);
  ASSERT_FALSE(photographer.shots.empty());
  const Shot& page = photographer.shots.front();
  EXPECT_EQ(page[1], " " + std::string(78, '\xdc'));
  EXPECT_EQ(page[3], std::string(23, ' ') + "- Tarvolin Instructions -");
  EXPECT_EQ(page[4], std::string(28, ' ') + std::string(21, '\xcd'));
  EXPECT_EQ(page[6], "       Line 1, \"quoted\"");
  EXPECT_EQ(page[20], "       Line 15, \"quoted\"");
  EXPECT_EQ(page[21], " " + std::string(78, '\xdc'));
  EXPECT_EQ(page[22], kPagePrompt);

  const Shot& last = photographer.shots.back();
  for (int row = 7; row <= 21; ++row) EXPECT_EQ(last[row - 1], "") << "row " << row;
  EXPECT_EQ(last[22], kEndPrompt);
  EXPECT_EQ(call.ScreenRow(23).find("Any Key"), std::string::npos) << "prompt erased";
  EXPECT_FALSE(st.game.Active);
}

TEST_F(DisplayFiles, PromptColoursOnTheCallersTerminal) {
  call.WriteFile("TARVOLIN.HPS", Lines(1, 15));
  call.Remote("c");
  call.Remote("x");
  ShowInstructions(st);
  const std::string red = E + "[1;31m", white = E + "[1;37m";
  const std::string& sent = Sent();
  EXPECT_NE(sent.find(red + E + "[23;26H*** " + white + "[ ]ontinue   [ ]bort " + red + "***"), std::string::npos);
  EXPECT_NE(sent.find(red + E + "[23;31HC" + red + E + "[23;44HA"), std::string::npos);
  EXPECT_NE(sent.find(red + E + "[23;26H*** " + white + "Any Key For Main Menu" + red + " ***"), std::string::npos);
  EXPECT_NE(sent.find(E + "[1;33m" + E + "[7;8HLine 1, \"quoted\""), std::string::npos);
  EXPECT_EQ(call.console.Grid().At(23, 31).attr, 12) << "red C on black";
}

TEST_F(DisplayFiles, AAtThePagePromptEndsTheInstructionsAtOnce) {
  call.WriteFile("TARVOLIN.HPS", Lines(1, 20));
  st.game.Active = true;
  call.Remote("a");
  ShowInstructions(st);
  EXPECT_EQ(Sent().find("Line 16"), std::string::npos);
  EXPECT_EQ(Sent().find("Any Key"), std::string::npos);
  EXPECT_EQ(photographer.shots.size(), 1u) << "one wait, at the page prompt";
  EXPECT_FALSE(st.game.Active);
}

TEST_F(DisplayFiles, LinesEndAtCrLfCrOrLfAndAnEndOfFileMark) {
  call.WriteFile("TARVOLIN.HPS", "one, two\rthree\nfour\r\n\r\nsix" + kSub + "hidden\r\n");
  call.Remote("x");
  ShowInstructions(st);
  const Shot& page = photographer.shots.back();
  const std::string pad(7, ' ');
  const std::string expected[] = {pad + "one, two", pad + "three", pad + "four", "", pad + "six", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(page[6 + i], expected[i]) << "row " << 7 + i;
  EXPECT_EQ(page[22], kEndPrompt);
}

TEST_F(DisplayFiles, MissingInstructionsStillReachTheEndPrompt) {
  st.game.Active = true;
  call.Remote("x");
  ShowInstructions(st);
  ASSERT_EQ(photographer.shots.size(), 1u);
  const Shot& page = photographer.shots.front();
  EXPECT_EQ(page[3], std::string(23, ' ') + "- Tarvolin Instructions -");
  EXPECT_EQ(page[6], "       Instructions are not available.");
  EXPECT_EQ(page[22], kEndPrompt);
  EXPECT_FALSE(st.game.Active);
}

// Whole calls with the door's own sample picture and instructions: a
// DOOR.SYS caller with 45 minutes and ANSI colour.
class DemoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    call.WriteFile("TARVOLIN.CFG", CrLfLines(SampleConfigLines()));
    call.WriteFile("DOOR.SYS", DoorSys("COM2:", "2400", "sample caller", "45", "GR"));
    const auto source = std::filesystem::path(__FILE__).parent_path();  // src/call
    const auto demo = source.parent_path().parent_path() / "demo";
    picture = ReadDemo(demo / "TARVOLIN.ANS");
    instructions = ReadDemo(demo / "TARVOLIN.HPS");
    call.WriteFile("TARVOLIN.ANS", picture);
    call.WriteFile("TARVOLIN.HPS", instructions);
  }
  static std::string ReadDemo(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int Count(const std::string& part) {
    int n = 0;
    const std::string& sent = call.Sent();
    for (auto at = sent.find(part); at != std::string::npos; at = sent.find(part, at + 1)) ++n;
    return n;
  }
  // The banner's key, then (after the picture's five seconds) `firstKey`,
  // then the other keys a second apart.
  void CallerKeys(const std::string& firstKey, const std::vector<std::string>& keys) {
    call.Remote("x", 1);
    call.Remote(firstKey, 6);
    for (const std::string& key : keys) call.Remote(key, 1);
  }
  FakeCall call;
  std::string picture, instructions;
};

TEST_F(DemoFiles, SamplesAreWithinTheirLimits) {
  ASSERT_FALSE(picture.empty());
  EXPECT_LT(picture.size(), 32u * 1024);
  EXPECT_EQ(picture.substr(0, 4), E + "[2J");
  EXPECT_EQ(picture.back(), '\x1a');
  EXPECT_EQ(picture.find(E + "[24;"), std::string::npos) << "the picture keeps to rows 1-23";
  ASSERT_FALSE(instructions.empty());
  int lines = 0;
  for (std::size_t start = 0; start < instructions.size(); ++lines) {
    std::size_t end = instructions.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    EXPECT_LE(end - start, 73u) << "line " << lines + 1;
    EXPECT_EQ(instructions.substr(start, end - start).find_first_of("\r\n"), std::string::npos);
    start = end + 2;
  }
  EXPECT_GT(lines, 30) << "a few pages";
}

TEST_F(DemoFiles, PictureAndInstructionsInACallFromTheMenu) {
  CallerKeys("3", {"c", "c", "c", "x", "4", "Y"});
  EXPECT_EQ(call.Run("TARVOLIN.CFG"), 0);
  // The picture goes out whole, but for its first clear and its last byte.
  EXPECT_NE(call.Sent().find(picture.substr(4, picture.size() - 5)), std::string::npos);
  EXPECT_EQ(Count("[ ]ontinue   [ ]bort "), 3);
  EXPECT_EQ(Count("Any Key For Main Menu"), 1);
  EXPECT_EQ(Count("Good jumping!"), 1);
  EXPECT_EQ(Count("[1] Play Tarvolin"), 2) << "back to the menu after the instructions";
  EXPECT_NE(call.ReadFile("TARVOLIN.LOG").find("Quit Before Playing"), std::string::npos);
}

TEST_F(DemoFiles, HelpAndChatDuringAGameReturnToARedrawnGame) {
  CallerKeys("1", {"h", "c", "c", "c", "x"});
  call.Local(kF7, 1);
  call.Remote("hi", 1);
  call.Local("\x1b", 1);
  for (const char* key : {"d", "q", "n"}) call.Remote(key, 1);
  EXPECT_EQ(call.Run("TARVOLIN.CFG"), 0);
  EXPECT_EQ(Count("Any Key For Main Menu"), 1);
  EXPECT_EQ(Count("Split Screen Chat Now Activated"), 1);
  const std::string gameTitle = E + "[2;31HT A R V O L I N ";
  EXPECT_EQ(Count(gameTitle), 3) << "the game screen, again after H and after the chat";
  EXPECT_LT(call.Sent().find("Split Screen Chat"), call.Sent().rfind(gameTitle));
  EXPECT_NE(call.Sent().find(E + "[3;2Hi"), std::string::npos)
      << "a two-byte burst from the caller shows as its last byte";
  EXPECT_NE(call.ReadFile("TARVOLIN.LOG").find("Normal Exit"), std::string::npos);
}

}  // namespace
