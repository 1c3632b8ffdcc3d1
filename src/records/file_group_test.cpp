#include "records/file_group.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "platform/fake_disk.h"
#include "records/player_file.h"

namespace {

// Counts refusals and gives up (by throwing) after `limit` of them.
struct CountingRetry : LockRetry {
  int refused = 0, groupsDone = 0, limit = 100;
  void Refused(const DoorError& error) override {
    if (++refused > limit) throw error;
  }
  void GroupDone() override { ++groupsDone; }
};

struct Records {
  explicit Records(bool multiNode) : files{disk, base, multiNode, retry} {}
  FakeDisk disk;
  const std::string base = "TARVOLIN";
  CountingRetry retry;
  RecordFiles files;
};

TEST(FileGroup, ARefusedAccessRunsTheWholeGroupAgainOnlyAmongNodes) {
  for (bool multiNode : {false, true}) {
    SCOPED_TRACE(multiNode);
    Records r(multiNode);
    r.disk.WriteFile("TARVOLIN.DAT", "");
    r.disk.RefuseLocks("TARVOLIN.CHP", 2);
    int runs = 0;
    auto group = [&] {
      ++runs;
      r.files.Open(r.files.PlayerFile(), OpenMode::ReadWrite, Access::Exclusive);
      r.files.Open(r.files.ChampionFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
    };
    // A single node opens without locks: nothing to refuse.
    FileGroup(r.files, group);
    EXPECT_EQ(runs, multiNode ? 3 : 1);
    EXPECT_EQ(r.retry.refused, multiNode ? 2 : 0);
    EXPECT_EQ(r.retry.groupsDone, 1);
  }
}

TEST(FileGroup, OtherFailuresAndGivingUpPassOn) {
  Records r(true);
  int runs = 0;
  EXPECT_THROW(FileGroup(r.files,
                         [&] {
                           ++runs;
                           throw DoorError(53, "gone");
                         }),
               DoorError);
  EXPECT_EQ(runs, 1);
  r.retry.limit = 3;
  r.disk.RefuseLocks("TARVOLIN.DAT", 1000);
  try {
    FileGroup(r.files, [&] { r.files.Open(r.files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Shared); });
    ADD_FAILURE() << "the group never gave up";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number(), 70);
  }
  EXPECT_EQ(r.retry.refused, 4);
  EXPECT_EQ(r.retry.groupsDone, 0);
}

// The records layer stands on its own: a load on the in-memory disk with
// nothing of a call around it.
TEST(PlayerStore, LoadAndSaveWithoutACall) {
  Records r(false);
  PlayerLoad load = LoadPlayer(r.files, "NEW CALLER", "12-12-2026", 3);
  EXPECT_EQ(load.player.RecordNumber, 1);
  EXPECT_EQ(load.player.ScoreDay, 12);
  EXPECT_EQ(load.previousVisit, "No Play");
  EXPECT_TRUE(load.mayPlay);
  load.player.TodayScore() = 75;
  load.player.MonthScore = 75;
  SavePlayer(r.files, load.player);
  PlayerLoad again = LoadPlayer(r.files, "NEW CALLER", "12-12-2026", 3);
  EXPECT_EQ(again.player.RecordNumber, 1);
  EXPECT_EQ(again.player.TodayScore(), 75);
  EXPECT_EQ(again.player.DayScore[10], 0);
  EXPECT_EQ(again.previousVisit, "12-12-2026");
  EXPECT_EQ(r.disk.ReadFile("TARVOLIN.DAT")->size(), 211u);
}

}  // namespace
