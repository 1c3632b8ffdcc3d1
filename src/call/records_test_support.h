#pragma once
// Helpers for the records tests: player and champion files built from
// records, and a node on real files whose lock-retry pauses take real
// (short) time.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "call/fake_call.h"
#include "records/record_codec.h"

namespace records_test {

// A player with a month score and, optionally, today's score on `day`.
inline PlayerRecord Player(const std::string& name, std::int32_t monthScore, int gamesLeft = 0) {
  PlayerRecord r = NewPlayerRecord(name, gamesLeft);
  r.MonthScore = monthScore;
  r.LastVisit = "12-11-2026";
  return r;
}

inline std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string PlayerFileText(const std::vector<PlayerRecord>& players) {
  std::string text;
  for (const PlayerRecord& p : players) text += AsText(EncodePlayer(p));
  return text;
}

inline void WritePlayers(FakeCall& call, const std::vector<PlayerRecord>& players) {
  call.WriteFile("TARVOLIN.DAT", PlayerFileText(players));
}

inline std::vector<PlayerRecord> ReadPlayers(const FakeCall& call) {
  Bytes file = AsBytes(call.ReadFile("TARVOLIN.DAT"));
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= PlayerCount(file.size()); ++n) players.push_back(DecodePlayer(PlayerBytes(file, n)));
  return players;
}

// A champion record of this month (12-2026) with both maintenance days
// done on `day`.
inline ChampionRecord Champion(int day = 12) {
  ChampionRecord c;
  c.ChampName = "OLD CHAMP";
  c.ChampScore = 900;
  c.ChampDate = "12-01-2026";
  c.BestName = "BEST EVER";
  c.BestScore = 5000;
  c.MaintDayA = static_cast<std::int16_t>(day);
  c.MaintDayB = static_cast<std::int16_t>(day);
  return c;
}

inline void WriteChampion(FakeCall& call, const ChampionRecord& c) {
  call.WriteFile("TARVOLIN.CHP", AsText(EncodeChampion(c)));
}

inline ChampionRecord ReadChampion(const FakeCall& call) {
  return DecodeChampion(AsBytes(call.ReadFile("TARVOLIN.CHP")));
}

// Waiting that takes a little real time while the fake clock moves by the
// whole wait: another process gets to run during a lock-retry pause, yet a
// one-second pause costs milliseconds.
class BriefSleepIdler : public Idler {
 public:
  explicit BriefSleepIdler(FakeClock& clock) : clock_(clock) {}
  void Idle(double maxSeconds) override {
    if (idleCalls++ == 0 && onFirstIdle) onFirstIdle();
    if (sleepMicros > 0) usleep(sleepMicros);
    clock_.Advance(maxSeconds);
  }
  int idleCalls = 0;
  int sleepMicros = 1000;
  std::function<void()> onFirstIdle;  // e.g. lets another process go on

 private:
  FakeClock& clock_;
};

// One node of a multi-node BBS: its own call state over the files of
// `disk` (real ones, shared with other processes), with a real-time idler.
// Built inside a forked child or beside a FakeCall on the same disk.
struct Node {
  explicit Node(Disk& disk) : st{Adapters{clock, console, line, idler, starter, disk}, settings} {
    settings.MultiNode = true;
    settings.LocalMode = true;
    settings.GamesPerDay = 3;
  }
  FakeClock clock;
  FakeKeys keys;
  LocalConsole console{keys};
  FakeSerialLine line;
  BriefSleepIdler idler{clock};
  FakeStarter starter;
  CallSettings settings;
  Call st;
};

}  // namespace records_test
