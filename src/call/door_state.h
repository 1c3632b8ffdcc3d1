#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call/screen_output.h"
#include "game/board.h"
#include "records/player_record.h"

class Clock;
class Disk;
class DiskHold;
class Idler;
class LocalConsole;
class ProgramStarter;
class SerialLine;

// The door's names.
inline const std::string kGameName = "Tarvolin";
inline const std::string kGameVersion = "1.6";
inline const std::string kGameCode = "TV";
inline const std::string kFileBase = "TARVOLIN";
inline const std::string kMakerLine = "Tarvolin for Linux, an open peg solitaire door";

// The settings of the configuration file.
struct DoorConfig {
  std::string ComPort;            // line 1 (without an "/irq" part in batch mode)
  std::string MultiNodeSetting;   // line 2
  std::string BbsName;            // line 3
  std::string SysopName;          // line 4
  std::string DropFileName;       // line 5
  std::string DropFilePath;       // line 6 followed by line 5
  std::string LogSetting;         // line 7
  std::string AsciiBulletinFile;  // line 8
  std::string AnsiBulletinFile;   // line 9
  std::string DoorTitle;          // line 10
  std::string BannerText;         // line 11, at most 50 characters
  std::string CallerCharset;      // line 12
};

// The outside world of one call: clock, sysop's console, caller's line,
// idle waiting, starting another program, and the door's files.
struct Adapters {
  Clock& clock;
  LocalConsole& console;
  SerialLine& serial;
  Idler& idler;
  ProgramStarter& starter;
  Disk& disk;
};

// The caller's bytes that came together, while reading them takes more
// than one pass of the key reader: how many so far, and the last three.
struct RemoteBurst {
  std::size_t bytes = 0;
  std::string tail;
};

// The call's settings: what the command line, the configuration file and
// the drop file say, and the call's log-in line. Written while the call is
// opened (OpenCall, with the CallSettings object itself); every other part
// of the call reads them through Call::settings only.
struct CallSettings {
  // The command line after the program name, as the BBS gave it.
  std::string CommandLine;
  std::string ConfigFile;
  bool LocalMode = false;
  // The sysop asked for the console on the door's terminal in batch mode
  // (the command line's second word CONSOLE).
  bool SysopConsoleAsked = false;
  DoorConfig Config;
  bool MultiNode = false;
  int GamesPerDay = 0;
  std::string UserName;
  std::string BaudText;
  int GraphicsMode = 1;  // as the call began: 0 no ANSI, 1 colour, 2 monochrome
  // The caller's line handed over by the drop file (DOOR32.SYS:
  // "fd:<n>:serial" or "fd:<n>:telnet"); empty: the configured port.
  std::string InheritedLine;
  std::string LogInLine;  // "IN: ..." of the activity log
};

// The caller's time: the limit (moved by the sysop's F1 and F2), the
// minutes shown, and the time of the last key for the inactivity limit.
// Times are seconds since midnight.
struct TimeLimit {
  bool CallOpened = false;  // past the opening: used-up time ends the call
  std::int32_t SecondsLeft = 0;
  std::int32_t Deadline = 0;
  std::int32_t StartTime = 0;
  std::int32_t MaintenanceMinutes = 0;  // the time cut for midnight, 0 if none
  int MinutesLeft = 0;
  int ShownMinutes = 0;
  bool WarningPending = false;
  std::int32_t LastKeyTime = 0;
};

// The player's session: the caller's record, the champion record, today's
// day and the games left.
struct Session {
  std::unique_ptr<DiskHold> PlayerHold;  // the caller's name, held from the load to the end
  CallerRecord CurrentPlayer;
  bool MayPlay = false;
  std::string PreviousVisit;
  int TodayNumber = 0;
  int GamesLeftThisCall = 0;
  ChampionRecord Champion;  // the held champion record
};

// The game being played.
struct Game {
  Board board;
  std::int16_t TodayAccumulator = 0;  // today's score during a game
  bool Active = false;                // the game screen is up
};

// One call: its outside world and its parts, each with one job.
struct Call {
  Call(const Adapters& adapters, const CallSettings& callSettings) : io(adapters), settings(callSettings) {}
  Adapters io;
  const CallSettings& settings;
  Screens screens{io.console, io.serial};
  TimeLimit time;
  Session session;
  Game game;
  // The caller's bytes of a burst that one pass of the key reader did not
  // finish.
  RemoteBurst burst;
  // How far the opening got: it picks the start-up message of a failure.
  int StartupStep = 0;
  // Called once by the opening of the call when the run mode and the
  // caller's line are settled (local mode decided, the drop file read, the
  // line opened), before the status lines are drawn: the program then puts
  // the sysop's console on a terminal or keeps it in memory. May be empty.
  std::function<void(Call&)> RunModeKnown;
  // What the door said last on the sysop's console (code-page-437 lines),
  // set as the call ends: kept for the sysop's normal screen once the
  // console's terminal is released.
  std::vector<std::string> LastWords;
};

// Name of the door's own file with the given extension, e.g. ".LOG" (in
// the door's directory, the current one).
std::string DoorFile(const std::string& extension);
