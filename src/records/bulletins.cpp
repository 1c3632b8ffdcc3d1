#include "records/bulletins.h"

#include <string>
#include <vector>

#include "records/player_store.h"
#include "records/record_codec.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";
constexpr int kTopPlayers = 10;
constexpr int kGreen = 2, kCyan = 3, kWhite = 15;

// The two bulletins built side by side: each piece goes to both, the
// colour bulletin getting its colour sequence in front.
struct Bulletins {
  std::string ansi, plain;

  void Piece(int colour, const std::string& text) {
    ansi.append(kEsc).append("[").append(AnsiColour(colour)).append("m").append(text);
    plain += text;
  }
  void Text(const std::string& text) {
    ansi += text;
    plain += text;
  }
  void EndLine() { Text(kCrLf); }
  void Line(int colour, const std::string& text) {
    Piece(colour, text);
    EndLine();
  }
  // A standings line: blanks up to its column, then its pieces.
  void Line(const StandingsLine& line) {
    Text(std::string(static_cast<std::size_t>(line.column - 1), ' '));
    for (const ::Piece& piece : line.pieces) Piece(piece.colour, piece.text);
    EndLine();
  }
};

Bulletins Compose(const ChampionRecord& champion, const std::vector<Bytes>& topPlayers, const StandingsDays& days) {
  const std::string blocks(78, '\xDF'), doubles(78, '\xCD');
  const StandingsStyle& style = kBulletinStyle;
  Bulletins b;
  b.ansi.reserve(4096);  // room for the whole bulletin: no regrowing
  b.plain.reserve(2048);
  b.ansi += kEsc + "[2J" + kCrLf;
  b.plain += "\f" + kCrLf;
  b.Line(kWhite, std::string(27, ' ') + "- Tarvolin Score Card -");
  b.Line(kGreen, blocks);
  b.Line(TitleLine(style, "All Time Champion ", champion.BestName, champion.BestScore, 27));
  b.ansi += kEsc + "[0;32m" + std::string(5, ' ') + std::string(70, '\xC4') + kCrLf;
  b.plain += std::string(4, ' ') + std::string(70, '\xC4') + kCrLf;
  b.Line(TitleLine(style, "Last Months Champion ", champion.ChampName, champion.ChampScore, 30));
  b.Line(kGreen, doubles);
  b.Line(kCyan, "Rank       Players               Total     Today    Last    Days ");
  b.Line(kCyan, " ##         Name                 Score     Score   Played  Played");
  b.Line(kGreen, doubles);
  int rank = 0;
  for (const Bytes& record : topPlayers)
    if (!record.empty()) b.Line(RankLine(style, ++rank, record, days));
  b.Line(kGreen, blocks);
  b.ansi += kEsc + "[0m" + kCrLf;
  return b;
}

// Replaces a bulletin's contents in one write, so that a node writing the
// same bulletin at the same moment cannot interleave with this one.
void WriteBulletin(const RecordFiles& files, const std::string& path, const std::string& text) {
  FileGroup(files, [&] {
    auto file = files.Open(path, OpenMode::ReadWriteCreate, Access::Exclusive);
    file->Replace(text);
    file->Close();
  });
}

}  // namespace

void WriteBulletins(const RecordFiles& files, const BulletinNames& names, ChampionRecord& champion,
                    const StandingsDays& days) {
  if (names.ansi.empty() || names.plain.empty()) return;
  if (auto current = ChampionFromFile(ReadChampionFile(files))) champion = *current;
  std::vector<Bytes> top;
  FileGroup(files, [&] {
    auto dat = OpenPlayerFileToRead(files);
    top = dat ? TopPlayers(*dat, kTopPlayers) : std::vector<Bytes>();
  });
  Bulletins b = Compose(champion, top, days);
  WriteBulletin(files, names.ansi, b.ansi);
  WriteBulletin(files, names.plain, b.plain);
}
