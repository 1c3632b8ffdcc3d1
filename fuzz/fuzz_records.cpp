// Player and champion records as the data files hold them: the codec gives
// back exactly the bytes it read, and the start-of-call maintenance, the
// caller's record and the bulletins cope with any file contents.
#include <string>

#include "base/calendar.h"
#include "base/errors.h"
#include "call/bulletins.h"
#include "call/door_state.h"
#include "call/player_file.h"
#include "call/rollover.h"
#include "fuzz_world.h"
#include "records/record_codec.h"

namespace {
ByteView AsBytes(std::string_view text) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Decoding then encoding gives back the very bytes of the file.
void CheckCodec(std::string_view bytes) {
  ByteView view = AsBytes(bytes);
  if (view.size() >= kPlayerRecordSize) {
    Bytes again = EncodePlayer(DecodePlayer(view));
    if (!std::equal(again.begin(), again.end(), view.begin())) FuzzFail("player record changed by the codec");
  }
  if (view.size() >= kChampionRecordSize) {
    Bytes again = EncodeChampion(DecodeChampion(view));
    if (!std::equal(again.begin(), again.end(), view.begin())) FuzzFail("champion record changed by the codec");
  }
  try {
    ChampionFromFile(view);
  } catch (const DoorError&) {
  }
  int count = PlayerCount(view.size());
  for (int n = 1; n <= count; ++n) {
    ByteView record = PlayerBytes(view, n);
    std::string name = PaddedPlayerName(record);
    if (!PlayerNameIs(record, NameKey(name))) FuzzFail("a stored name does not match itself");
    StoredMonthScore(record);
    PlayMark(DecodePlayer(record).PlayRecord, n % 33);
  }
  std::string text(bytes.substr(0, 12));
  MonthOfDate(text);
  DayOfDate(text);
}

std::int32_t BestScoreIn(std::string_view champion) {
  return champion.size() >= kChampionRecordSize ? DecodeChampion(AsBytes(champion)).BestScore : 0;
}

// One call's work on the data files: maintenance, the caller's record,
// a game's points, the best score and the bulletins.
void RunCallOn(Call& st, std::int32_t points) {
  DayRollOver(st);
  BestRollOver(st);
  LoadPlayer(st);
  st.session.CurrentPlayer.MonthScore += points;
  st.session.CurrentPlayer.TodayScore() += points;
  UpdateBest(st);
  WriteBulletins(st);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  std::uint8_t choice = in.Byte();
  if (choice & 1) {
    CheckCodec(in.Rest());
    return 0;
  }
  Call& st = world.st;
  CallSettings& settings = world.settings;
  settings.MultiNode = (choice & 2) != 0;
  settings.GamesPerDay = in.Byte() % 8;
  st.session.GamesLeftThisCall = settings.GamesPerDay;
  settings.UserName = std::string(in.Piece().substr(0, 40));
  settings.Config.AsciiBulletinFile = "BULLETIN.TXT";
  settings.Config.AnsiBulletinFile = "BULLETIN.ANS";
  const int month = in.Byte() % 12 + 1;
  world.clock.date = DateText(month, in.Byte() % 28 + 1, 2026);
  st.session.CurrentPlayer = CallerRecord{};
  std::string_view champion = in.Piece();
  bool championWhole = champion.size() == kChampionRecordSize;
  WriteWorldFile("TARVOLIN.CHP", champion);
  WriteWorldFile("TARVOLIN.DAT", in.Rest());
  std::int32_t bestBefore = BestScoreIn(champion);
  try {
    RunCallOn(st, (choice >> 2) * 25);
  } catch (const DoorError&) {
    return 0;  // a fatal error, reported at the top of the call
  }
  if (championWhole && st.session.Champion.BestScore < bestBefore) FuzzFail("the best score was lowered");
  return 0;
}
