#include "platform/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace std::string_literals;

namespace {

TEST(CursesKeys, FunctionAndCursorKeysBecomeExtendedPcKeys) {
  const struct {
    int code;
    std::string key;
  } cases[] = {
      {KEY_F(1), "\0;"s},    {KEY_F(2), "\0<"s}, {KEY_F(7), "\0A"s}, {KEY_F(10), "\0D"s},
      {KEY_F(3), "\0="s},    {KEY_UP, "\0H"s},   {KEY_DOWN, "\0P"s}, {KEY_LEFT, "\0K"s},
      {KEY_RIGHT, "\0M"s},   {KEY_HOME, "\0G"s}, {KEY_END, "\0O"s},  {KEY_DC, "\0S"s},
      {KEY_BACKSPACE, "\b"}, {KEY_ENTER, "\r"},  {KEY_MOUSE, ""},    {KEY_F(30), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyForCursesKey(c.code), c.key) << "curses key " << c.code;
}

TEST(CursesKeys, TypedCharactersBecomeCodePageBytes) {
  const struct {
    char32_t ch;
    std::string key;
  } cases[] = {
      {27, "\x1b"},   {13, "\r"},       {127, "\b"},  {8, "\b"},    {'a', "a"}, {'Y', "Y"},
      {0xE9, "\x82"}, {0x2591, "\xb0"}, {0x20AC, ""}, {0x263A, ""}, {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyForCharacter(c.ch), c.key) << "character " << static_cast<int>(c.ch);
}

TEST(CursesColours, PcColourNumbersMapToCursesColours) {
  EXPECT_EQ(CursesColorOf(0), COLOR_BLACK);
  EXPECT_EQ(CursesColorOf(1), COLOR_BLUE);
  EXPECT_EQ(CursesColorOf(3), COLOR_CYAN);
  EXPECT_EQ(CursesColorOf(4), COLOR_RED);
  EXPECT_EQ(CursesColorOf(6), COLOR_YELLOW);
  EXPECT_EQ(CursesColorOf(8), COLOR_BLACK + 8);
  EXPECT_EQ(CursesColorOf(14), COLOR_YELLOW + 8);
  EXPECT_EQ(CursesColorOf(15), COLOR_WHITE + 8);
}

TEST(CursesColours, EveryAttributeGetsItsOwnPairWithSixteenColours) {
  std::vector<int> owner(PairCount(ColorDepth::Sixteen), -1);
  for (int attr = 0; attr < 128; ++attr) {
    CellLook look = LookOf(static_cast<std::uint8_t>(attr), ColorDepth::Sixteen);
    ASSERT_GE(look.pair, 0);
    ASSERT_LT(look.pair, PairCount(ColorDepth::Sixteen));
    EXPECT_EQ(owner[look.pair], -1) << "attributes " << owner[look.pair] << " and " << attr << " share a pair";
    owner[look.pair] = attr;
    EXPECT_EQ(PairColors(look.pair, ColorDepth::Sixteen),
              std::make_pair(CursesColorOf(attr & 15), CursesColorOf(attr >> 4)))
        << "attribute " << attr;
    EXPECT_FALSE(look.bold || look.blink || look.reverse);
  }
  EXPECT_EQ(LookOf(0x07, ColorDepth::Sixteen).pair, 0) << "white on black is the terminal's own pair";
}

TEST(CursesColours, EightColoursShowBrightForegroundsBold) {
  CellLook yellowOnBlue = LookOf(0x1E, ColorDepth::Eight);
  EXPECT_EQ(PairColors(yellowOnBlue.pair, ColorDepth::Eight), std::make_pair(COLOR_YELLOW, COLOR_BLUE));
  EXPECT_TRUE(yellowOnBlue.bold);
  CellLook brownOnBlue = LookOf(0x16, ColorDepth::Eight);
  EXPECT_EQ(brownOnBlue.pair, yellowOnBlue.pair);
  EXPECT_FALSE(brownOnBlue.bold);
  EXPECT_EQ(LookOf(0x07, ColorDepth::Eight).pair, 0);
  for (int attr = 0; attr < 128; ++attr) EXPECT_LT(LookOf(static_cast<std::uint8_t>(attr), ColorDepth::Eight).pair, 64);
}

TEST(CursesColours, WithoutColoursBoldAndReverseStandIn) {
  EXPECT_EQ(LookOf(0x07, ColorDepth::Mono), CellLook{});
  EXPECT_EQ(LookOf(0x0F, ColorDepth::Mono), (CellLook{0, true, false, false}));
  EXPECT_EQ(LookOf(0x70, ColorDepth::Mono), (CellLook{0, false, false, true}));
  for (auto depth : {ColorDepth::Mono, ColorDepth::Eight, ColorDepth::Sixteen})
    EXPECT_TRUE(LookOf(0x87, depth).blink) << "attribute bit 7 blinks";
}

// ---- On a real terminal: a pseudo-terminal that this test reads -------

// An environment variable put back as it was when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    had_ = value != nullptr;
    if (had_) value_ = value;
  }
  ~SavedVariable() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

// A pseudo-terminal of 80x25 with TERM and a UTF-8 character type set for
// the test's duration.
class PtyTest : public ::testing::Test {
 protected:
  int master = -1, slave = -1;
  std::string oldLocale;
  SavedVariable term{"TERM"}, lang{"LANG"}, lcAll{"LC_ALL"}, lcCtype{"LC_CTYPE"};

  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    oldLocale = std::setlocale(LC_CTYPE, nullptr);
    UseTerm("xterm-256color");
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override {
    std::setlocale(LC_CTYPE, oldLocale.c_str());
    close(master);
    close(slave);
  }
  static void UseTerm(const char* name) { setenv("TERM", name, 1); }

  // Whatever arrives within `ms` milliseconds.
  std::string ReadSome(int ms) {
    std::string out;
    char buf[4096];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Everything the terminal has been sent so far: a marker written after it
  // comes out behind it.
  std::string Drain() {
    const std::string marker = "<drained>";
    EXPECT_EQ(write(slave, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) out += ReadSome(20);
    std::size_t at = out.find(marker);
    EXPECT_NE(at, std::string::npos) << "the terminal's output did not come through";
    return at == std::string::npos ? out : out.substr(0, at);
  }
  // Types `bytes` at the terminal and returns the first key the door reads.
  std::string Type(CursesTerminal& t, const std::string& bytes) {
    EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string key = t.ReadKey();
      if (!key.empty()) return key;
      pollfd p{t.PollFd(), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return "(no key)";
  }
  static std::string Cap(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? "" : s;
  }
};

TEST_F(PtyTest, NoTerminalMeansNoRenderer) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_EQ(OpenSysopTerminal(pipeFds[0], pipeFds[1]), nullptr) << "not a terminal";
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_EQ(OpenSysopTerminal(slave, -1), nullptr);
  unsetenv("TERM");
  EXPECT_EQ(OpenSysopTerminal(slave, slave), nullptr) << "no TERM";
  UseTerm("no-such-terminal-type");
  EXPECT_EQ(OpenSysopTerminal(slave, slave), nullptr);
  UseTerm("dumb");
  EXPECT_EQ(OpenSysopTerminal(slave, slave), nullptr) << "cannot place the cursor";
  EXPECT_EQ(Drain(), "") << "nothing was drawn on the way";
}

TEST_F(PtyTest, DrawsTheGridAsUnicodeAndThenOnlyWhatChanged) {
  termios before{};
  tcgetattr(slave, &before);
  auto t = OpenSysopTerminal(slave, slave);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(OpenSysopTerminal(slave, slave), nullptr) << "only one at a time";
  EXPECT_EQ(t->Depth(), ColorDepth::Sixteen);
  EXPECT_TRUE(t->Unicode());
  std::string leave = Cap("rmcup");

  ScreenGrid grid;
  std::string top = "\xc9\xcd\xcd\xbb Tarvolin \xdb\xb0";
  for (std::size_t i = 0; i < top.size(); ++i)
    grid.At(1, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(top[i]), 0x1E};
  std::string status = "User: [SAMPLE CALLER]";
  for (std::size_t i = 0; i < status.size(); ++i)
    grid.At(25, static_cast<int>(i) + 3) = Cell{static_cast<std::uint8_t>(status[i]), 0x70};
  t->Present(grid, 1, 5, true);
  std::string first = Drain();
  EXPECT_NE(first.find("\u2554\u2550\u2550\u2557 Tarvolin \u2588\u2591"), std::string::npos) << first;
  EXPECT_NE(first.find("User: [SAMPLE CALLER]"), std::string::npos) << "row 25 is drawn too";

  t->Present(grid, 1, 5, true);
  EXPECT_EQ(Drain(), "") << "nothing changed, nothing sent";

  grid.At(12, 40) = Cell{'X', 0x0C};
  t->Present(grid, 12, 41, false);
  std::string update = Drain();
  EXPECT_NE(update.find('X'), std::string::npos);
  EXPECT_LT(update.size(), 60u) << "one cell, not a repaint: " << update;
  EXPECT_EQ(update.find("Tarvolin"), std::string::npos);

  t->Beep();
  EXPECT_NE(Drain().find('\a'), std::string::npos);

  t.reset();
  std::string end = Drain();
  EXPECT_NE(end.find(leave), std::string::npos) << "the alternate screen is left";
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_NE(OpenSysopTerminal(slave, slave), nullptr) << "a new one may open once the first is gone";
}

TEST_F(PtyTest, KeysArriveInThePcForm) {
  auto t = OpenSysopTerminal(slave, slave);
  ASSERT_NE(t, nullptr);
  Drain();
  const struct {
    const char* cap;
    std::string key;
  } keys[] = {
      {"kf1", "\0;"s},   {"kf2", "\0<"s},   {"kf7", "\0A"s},   {"kf10", "\0D"s}, {"kcuu1", "\0H"s}, {"kcud1", "\0P"s},
      {"kcub1", "\0K"s}, {"kcuf1", "\0M"s}, {"khome", "\0G"s}, {"kend", "\0O"s}, {"kbs", "\b"},
  };
  for (const auto& k : keys) {
    std::string sent = Cap(k.cap);
    ASSERT_FALSE(sent.empty()) << k.cap;
    EXPECT_EQ(Type(*t, sent), k.key) << k.cap;
  }
  EXPECT_EQ(Type(*t, "y"), "y");
  EXPECT_EQ(Type(*t, "\r"), "\r") << "Enter";
  EXPECT_EQ(Type(*t, "\u00e9"), "\x82") << "typed UTF-8 becomes code page 437";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Type(*t, "\x1b"), "\x1b") << "a lone ESC";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << "ESC must not wait long";
  EXPECT_EQ(t->ReadKey(), "");
}

TEST_F(PtyTest, EightColourTerminalsAndNonUnicodeLocalesStillDraw) {
  UseTerm("xterm");
  std::setlocale(LC_CTYPE, "C");
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
  auto t = OpenSysopTerminal(slave, slave);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Depth(), ColorDepth::Eight);
  EXPECT_FALSE(t->Unicode());
  std::string lineSet = Cap("smacs");
  ScreenGrid grid;
  grid.At(1, 1) = Cell{0xCD, 0x1E};
  grid.At(1, 2) = Cell{'A', 0x1E};
  t->Present(grid, 1, 3, true);
  std::string out = Drain();
  EXPECT_NE(out.find(lineSet), std::string::npos) << "box characters from the line-drawing set";
  EXPECT_EQ(out.find("\xe2\x95"), std::string::npos) << "no UTF-8 for a terminal that was not asked for it";
  EXPECT_NE(out.find('A'), std::string::npos);
}

TEST_F(PtyTest, TooSmallATerminalSaysSoUntilItGrows) {
  SavedVariable savedLines{"LINES"}, savedColumns{"COLUMNS"};
  unsetenv("LINES");
  unsetenv("COLUMNS");
  winsize small{};
  small.ws_row = 20;
  small.ws_col = 60;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &small), 0);
  auto t = OpenSysopTerminal(slave, slave);
  ASSERT_NE(t, nullptr);
  Drain();
  ScreenGrid grid;
  std::string status = "User: [SAMPLE CALLER]";
  for (std::size_t i = 0; i < status.size(); ++i)
    grid.At(25, static_cast<int>(i) + 3) = Cell{static_cast<std::uint8_t>(status[i]), 0x70};
  t->Present(grid, 1, 1, true);
  std::string said = Drain();
  EXPECT_NE(said.find("Tarvolin needs a terminal of 80x25 (this one is 60x20)"), std::string::npos) << said;
  EXPECT_EQ(said.find("SAMPLE CALLER"), std::string::npos) << "no cropped console";
  t->Present(grid, 1, 1, true);
  EXPECT_EQ(Drain(), "") << "said once";

  // The sysop makes the window large enough: the console is drawn again.
  winsize fits{};
  fits.ws_row = 25;
  fits.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &fits), 0);
  raise(SIGWINCH);
  EXPECT_EQ(t->ReadKey(), "") << "a resize is no key";
  t->Present(grid, 1, 1, true);
  EXPECT_NE(Drain().find("User: [SAMPLE CALLER]"), std::string::npos);
}

// ---- The terminal comes back on every way out ------------------------

struct WayOut {
  const char* name;
  std::function<void()> leave;
  std::optional<int> signal;  // the signal that ends the child, or none
  int exitCode = 0;
};

TEST_F(PtyTest, TerminalIsRestoredOnEveryWayOut) {
  const WayOut ways[] = {
      {"SIGTERM", [] { raise(SIGTERM); }, SIGTERM},
      {"SIGINT", [] { raise(SIGINT); }, SIGINT},
      {"SIGHUP", [] { raise(SIGHUP); }, SIGHUP},
      {"SIGSEGV", [] { raise(SIGSEGV); }, SIGSEGV},
      {"uncaught exception", [] { std::terminate(); }, SIGABRT},
      {"exit", [] { std::exit(3); }, std::nullopt, 3},
  };
  termios before{};
  tcgetattr(slave, &before);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // A background job starts with SIGINT ignored; these cases are about
      // signals left at their default.
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      auto t = OpenSysopTerminal(slave, slave);
      if (!t) _exit(99);
      ScreenGrid grid;
      grid.At(1, 1) = Cell{'Q', 7};
      t->Present(grid, 1, 2, false);
      way.leave();
      _exit(98);
    }
    std::string out;
    int status = 0;
    for (int i = 0; i < 250 && waitpid(child, &status, WNOHANG) == 0; ++i) out += ReadSome(20);
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child did not end";
    }
    out += Drain();
    if (way.signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == *way.signal)
          << "status " << status << ": the signal must take its default course";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exitCode) << "status " << status;
    }
    EXPECT_NE(out.find('Q'), std::string::npos) << "the screen was drawn";
    std::size_t entered = out.rfind("\x1b[?1049h"), left = out.rfind("\x1b[?1049l");
    EXPECT_NE(left, std::string::npos) << "the alternate screen is left";
    EXPECT_TRUE(entered == std::string::npos || entered < left);
    EXPECT_NE(out.find("\x1b[?25h", out.find('Q')), std::string::npos) << "the cursor is shown again";
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "echo and line editing are back";
    tcsetattr(slave, TCSANOW, &before);
  }
}

}  // namespace
