// Several nodes over one set of data files, as real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "base/errors.h"
#include "call/exit.h"
#include "call/player_file.h"
#include "call/records_test_support.h"
#include "call/rollover.h"
#include "platform/shared_file.h"
#include "platform/test_directory.h"

namespace {

using namespace records_test;

// The data files of several nodes: real files in a directory of their own,
// and a fake call on them to set them up and read them.
struct SharedFiles {
  TestDirectory dir;
  PosixDisk disk{dir.dir};
  FakeCall call{disk};
};

// Starts `count` processes that wait for a common start signal and then
// run `work(k)`; returns once all have ended, with their exit codes.
std::vector<int> RunNodesAtOnce(int count, const std::function<void(int)>& work) {
  int go[2];
  EXPECT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int k = 0; k < count; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char b;
      if (read(go[0], &b, 1) != 1) _exit(3);
      int code = 0;
      try {
        work(k);
      } catch (...) {
        code = 1;
      }
      _exit(code);
    }
    pids.push_back(pid);
  }
  close(go[0]);
  std::string start(static_cast<std::size_t>(count), 'g');
  EXPECT_EQ(write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
  close(go[1]);
  std::vector<int> codes;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
  }
  return codes;
}

TEST(MultiNode, NodesAddingPlayersAtOnceAllKeepTheirRecords) {
  SharedFiles files;
  FakeCall& call = files.call;
  WritePlayers(call, {Player("EXISTING", 1)});
  const int kNodes = 4, kEach = 100;
  std::vector<int> codes = RunNodesAtOnce(kNodes, [&](int k) {
    Node node(files.disk);
    for (int i = 0; i < kEach; ++i) {
      node.settings.UserName = "NODE " + std::to_string(k) + " PLAYER " + std::to_string(i);
      LoadPlayer(node.st);
    }
  });
  EXPECT_EQ(codes, std::vector<int>(kNodes, 0));
  std::vector<PlayerRecord> players = ReadPlayers(call);
  std::set<std::string> names;
  for (const PlayerRecord& p : players) names.insert(p.PlayerName);
  EXPECT_EQ(players.size(), 1u + kNodes * kEach);
  EXPECT_EQ(names.size(), 1u + kNodes * kEach);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT").size() % 211, 0u);
}

// Node 1 raises the best score once while node 0 keeps ending games below
// it: node 0 must not write back the best score it read at its start.
TEST(MultiNode, ABestScoreRaisedElsewhereIsNeverLowered) {
  SharedFiles files;
  FakeCall& call = files.call;
  WriteChampion(call, Champion());
  std::vector<int> codes = RunNodesAtOnce(2, [&](int k) {
    Node node(files.disk);
    node.settings.UserName = "NODE " + std::to_string(k);
    BestRollOver(node.st);  // reads the champion record as a call does
    LoadPlayer(node.st);
    node.st.session.CurrentPlayer.MonthScore = k == 1 ? 9000 : 4000;
    for (int i = 0; i < (k == 1 ? 1 : 300); ++i) UpdateBest(node.st);
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(ReadChampion(call).BestScore, 9000);
  EXPECT_EQ(ReadChampion(call).BestName, "NODE 1");
}

TEST(MultiNode, NodesStartingCallsAtTheMonthChangeCrownOnce) {
  SharedFiles files;
  FakeCall& call = files.call;
  ChampionRecord november = Champion(30);
  november.ChampDate = "11-01-2026";
  WriteChampion(call, november);
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 50; ++i) players.push_back(Player("P" + std::to_string(i), i == 17 ? 800 : i));
  WritePlayers(call, players);
  std::vector<int> codes = RunNodesAtOnce(3, [&](int k) {
    Node node(files.disk);
    node.clock.date = "12-01-2026";
    node.settings.UserName = "CALLER " + std::to_string(k);
    DayRollOver(node.st);
    BestRollOver(node.st);
    LoadPlayer(node.st);
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0}));
  ChampionRecord after = ReadChampion(call);
  EXPECT_EQ(after.ChampName, "P17");
  EXPECT_EQ(after.ChampScore, 800);
  EXPECT_EQ(after.ChampDate, "12-01-2026");
  EXPECT_EQ(after.MaintDayA, 1);
  EXPECT_EQ(after.MaintDayB, 1);
  EXPECT_EQ(ReadPlayers(call).size(), 3u);  // the new month holds just the three callers
}

// A process that holds TARVOLIN.DAT exclusively until told to let go.
class Holder {
 public:
  explicit Holder(const std::string& path) {
    EXPECT_EQ(pipe(locked_), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      SharedFile held(path, OpenMode::ReadWriteCreate, Access::Exclusive);
      if (write(locked_[1], "L", 1) != 1) _exit(2);
      char b;
      if (read(release_[0], &b, 1) < 0) _exit(2);
      _exit(0);
    }
    char b;
    EXPECT_EQ(read(locked_[0], &b, 1), 1);
  }
  ~Holder() { Release(); }
  void Release() {
    if (pid_ <= 0) return;
    EXPECT_EQ(write(release_[1], "R", 1), 1);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  int locked_[2], release_[2];
  pid_t pid_ = 0;
};

TEST(MultiNode, AFileHeldByAnotherNodeIsWaitedFor) {
  SharedFiles files;
  FakeCall& call = files.call;
  WritePlayers(call, {Player("SAMPLE CALLER", 100)});
  Holder holder(files.dir.Path("TARVOLIN.DAT"));
  Node node(files.disk);
  node.settings.UserName = "NEW CALLER";  // has to be added under an exclusive open
  node.idler.onFirstIdle = [&] { holder.Release(); };
  double before = node.clock.now;
  LoadPlayer(node.st);
  EXPECT_EQ(node.st.session.CurrentPlayer.RecordNumber, 2);
  EXPECT_NEAR(node.clock.now - before, 1.0, 0.05);  // one lock-retry pause
  EXPECT_EQ(ReadPlayers(call).size(), 2u);
}

TEST(MultiNode, AFileHeldTooLongEndsInPermissionDenied) {
  SharedFiles files;
  FakeCall& call = files.call;
  WritePlayers(call, {Player("SAMPLE CALLER", 100)});
  std::string before = call.ReadFile("TARVOLIN.DAT");
  Holder holder(files.dir.Path("TARVOLIN.DAT"));
  Node node(files.disk);
  node.idler.sleepMicros = 0;  // the holder never lets go: no need to give it time
  node.settings.UserName = "SAMPLE CALLER";
  double start = node.clock.now;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunCall(node.st, [](Call& st) { LoadPlayer(st); }), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NEAR(node.clock.now - start, 26.0, 0.05);  // a pause after each of 26 refusals
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR").rfind("Tarvolin ERROR 70 on 12-12-2026 at 12:00:2", 0), 0u)
      << call.ReadFile("TARVOLIN.ERR");
  std::string screen;
  for (int row = 1; row <= 23; ++row) screen += node.console.Grid().RowText(row);
  EXPECT_NE(screen.find("Permission denied"), std::string::npos);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), before);
}

}  // namespace
