#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/board.h"
#include "records/player_record.h"

class Clock;
class Disk;
class Idler;
class LocalConsole;
class ProgramStarter;
class SerialLine;

// Why a call ended; the activity log's texts are indexed by it.
enum ExitReasonCode : int {
  kExitProgramError = 1,
  kExitAlreadyPlayed = 2,
  kExitQuitBeforePlaying = 3,
  kExitNormal = 4,
  kExitNoAnsi = 5,
  kExitNoTimeAdjustment = 6,
  kExitInactivity = 7,
  kExitCarrierDropped = 8,
  kExitTimeLimit = 9,
  kExitForcedBySysop = 10,
  kExitPlayingElsewhere = 11,  // the caller's name is in a call on another node
};

// The settings of the configuration file.
struct DoorConfig {
  std::string ComPort;             // line 1 (without an "/irq" part in batch mode)
  std::string MultiNodeSetting;    // line 2
  std::string BbsName;             // line 3
  std::string SysopName;           // line 4
  std::string DropFileName;        // line 5
  std::string DropFilePath;        // line 6 followed by line 5
  std::string LogSetting;          // line 7
  std::string AsciiBulletinFile;   // line 8
  std::string AnsiBulletinFile;    // line 9
  std::string DoorTitle;           // line 10
  std::string BannerText;          // line 11, at most 50 characters
  std::string CallerCharset;       // line 12
};

// Where the game screen shows the two time values and in which colours.
struct TimeFieldsSpec {
  int inGameRow = 4, inGameCol = 18;
  int leftRow = 5, leftCol = 18;
  int fg = 12, bg = 0;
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

// Everything one call knows, passed by reference to every routine.
struct DoorState {
  explicit DoorState(const Adapters& adapters) : io(adapters) {}
  Adapters io;

  // Constants.
  const std::string GameName = "Tarvolin";
  const std::string GameVersion = "1.6";
  const std::string GameCode = "TV";
  const std::string FileBase = "TARVOLIN";
  const std::string MakerLine = "Tarvolin for Linux, an open peg solitaire door";
  TimeFieldsSpec TimeFields;

  // The command line after the program name, as the BBS gave it.
  std::string CommandLine;

  // Phase and modes.
  int CallPhase = 1;
  bool GameActive = false;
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
  int GraphicsMode = 1;  // 0 no ANSI, 1 colour, 2 monochrome
  bool PortOpen = false;
  // The caller's line handed over by the drop file (DOOR32.SYS:
  // "fd:<n>:serial" or "fd:<n>:telnet"); empty: the configured port.
  std::string InheritedLine;

  // Time values (seconds since midnight).
  std::int32_t SecondsLeft = 0;
  std::int32_t Deadline = 0;
  std::int32_t StartTime = 0;
  std::int32_t MaintenanceMinutes = 0;
  int MinutesLeft = 0;
  int ShownMinutes = 0;
  bool WarningPending = false;
  std::int32_t LastKeyTime = 0;
  bool ChatEnded = false;

  // Output and input state.
  int CurrentFg = 7;
  int CurrentBg = 0;
  std::string PendingText;
  std::string KeyText;
  std::string LocalBackspace = "\x1d \x1d";
  std::string RemoteBackspace = "\b \b";

  // Start-up and ending.
  std::string LogInLine;
  int StartupStep = 0;
  int LockRetries = 0;
  bool FatalErrorShown = false;
  // Called once by the opening of the call when the run mode and the
  // caller's line are settled (local mode decided, the drop file read, the
  // line opened), before the status lines are drawn: the program then puts
  // the sysop's console on a terminal or keeps it in memory. May be empty.
  std::function<void(DoorState&)> RunModeKnown;
  std::string FailureText;         // what the failure that ends the run said
  int ExitReason = 0;

  // The caller's record and today's allowance.
  std::unique_ptr<DiskHold> PlayerHold;  // the caller's name, held from the load to the end
  CallerRecord CurrentPlayer;
  bool MayPlay = false;
  std::string PreviousVisit;
  int TodayNumber = 0;
  int GamesLeftThisCall = 0;
  ChampionRecord Champion;         // the held champion record

  // The game.
  Board board;
  std::int16_t TodayAccumulator = 0;  // today's score during a game
  bool GamesRunning = false;          // StartGame's loop of games is on the stack
};

// Name of the door's own file with the given extension, e.g. ".LOG" (in
// the door's directory, the current one).
std::string DoorFile(const DoorState& st, const std::string& extension);
