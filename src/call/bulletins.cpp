#include "call/bulletins.h"

#include <string>

#include "base/calendar.h"
#include "base/text.h"
#include "call/door_state.h"
#include "call/data_files.h"
#include "records/record_codec.h"
#include "call/text_helpers.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";
constexpr int kTopPlayers = 10;

// The two bulletins built side by side: each piece goes to both, the
// colour bulletin getting its colour sequence in front.
struct Bulletins {
  std::string ansi, plain;

  void Piece(const std::string& colour, const std::string& text) {
    ansi.append(kEsc).append("[").append(colour).append("m").append(text);
    plain += text;
  }
  void Text(const std::string& text) {
    ansi += text;
    plain += text;
  }
  void EndLine() { Text(kCrLf); }
  void Line(const std::string& colour, const std::string& text) {
    Piece(colour, text);
    EndLine();
  }
};

// "<title>is <name> With <score> Points!", roughly centred.
void TitleLine(Bulletins& b, const std::string& title, const std::string& storedName, std::int32_t score,
               int extra) {
  std::string name = StripBlanks(storedName);
  std::string points = ScoreText(score);
  int indent = 38 - HalfRoundedToEven(static_cast<int>(points.size() + name.size()) + extra);
  b.Text(std::string(static_cast<std::size_t>(std::max(indent, 0)), ' '));
  b.Piece("1;33", title);
  b.Piece("1;31", "is ");
  b.Piece("1;37", name);
  b.Piece("1;31", " With ");
  b.Piece("1;37", points);
  b.Piece("1;31", " Points!");
  b.EndLine();
}

void RankLine(DoorState& st, Bulletins& b, int rank, ByteView record) {
  PlayerRecord rec = DecodePlayer(record);
  int lastDay = DayOfDate(rec.LastVisit);  // "No Play" reads as 0: today
  b.Piece("1;37", (rank < 10 ? " " : "") + std::to_string(rank) + ". ");
  b.Piece("1;36", PaddedPlayerName(record).substr(0, 21));
  b.Piece("1;33", RightAligned(ScoreText(rec.MonthScore), 12));
  b.Piece("1;37", RightAligned(ScoreText(DayScoreOf(rec, st.TodayNumber)), 10));
  b.Piece("0;31", RightAligned(OrdinalText(st, lastDay), 9));
  b.Piece("1;32", RightAligned(std::to_string(rec.GamesPlayed), 6));
  b.EndLine();
}

Bulletins Compose(DoorState& st, const std::vector<Bytes>& topPlayers) {
  const std::string blocks(78, '\xDF'), doubles(78, '\xCD');
  Bulletins b;
  b.ansi.reserve(4096);  // room for the whole bulletin: no regrowing
  b.plain.reserve(2048);
  b.ansi += kEsc + "[2J" + kCrLf;
  b.plain += "\f" + kCrLf;
  b.Line("1;37", std::string(27, ' ') + "- Tarvolin Score Card -");
  b.Line("0;32", blocks);
  TitleLine(b, "All Time Champion ", st.Champion.BestName, st.Champion.BestScore, 27);
  b.ansi += kEsc + "[0;32m" + std::string(5, ' ') + std::string(70, '\xC4') + kCrLf;
  b.plain += std::string(4, ' ') + std::string(70, '\xC4') + kCrLf;
  TitleLine(b, "Last Months Champion ", st.Champion.ChampName, st.Champion.ChampScore, 30);
  b.Line("0;32", doubles);
  b.Line("0;36", "Rank       Players               Total     Today    Last    Days ");
  b.Line("0;36", " ##         Name                 Score     Score   Played  Played");
  b.Line("0;32", doubles);
  int rank = 0;
  for (const Bytes& record : topPlayers)
    if (!record.empty()) RankLine(st, b, ++rank, record);
  b.Line("0;32", blocks);
  b.ansi += kEsc + "[0m" + kCrLf;
  return b;
}

// Replaces a bulletin's contents in one write, so that a node writing the
// same bulletin at the same moment cannot interleave with this one.
void WriteBulletin(DoorState& st, const std::string& path, const std::string& text) {
  FileGroup(st, [&] {
    SharedFile file(path, SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
    file.Replace(text);
    file.Close();
  });
}

}  // namespace

void WriteBulletins(DoorState& st) {
  if (st.Config.AnsiBulletinFile.empty() || st.Config.AsciiBulletinFile.empty()) return;
  if (auto current = ChampionFromFile(ReadChampionFile(st))) st.Champion = *current;
  std::vector<Bytes> top;
  FileGroup(st, [&] {
    auto dat = OpenPlayerFileToRead(st);
    top = dat ? TopPlayers(*dat, kTopPlayers) : std::vector<Bytes>();
  });
  Bulletins b = Compose(st, top);
  WriteBulletin(st, st.Config.AnsiBulletinFile, b.ansi);
  WriteBulletin(st, st.Config.AsciiBulletinFile, b.plain);
}
