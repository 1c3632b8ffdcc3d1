#include "call/exit.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "base/errors.h"
#include "call/call_files.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/open_call.h"
#include "call/bulletins.h"
#include "call/player_file.h"
#include "platform/disk.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "platform/serial_line.h"

namespace {
constexpr int kBadCommandLine = 255;

// The activity log's text for each exit code, 1 to 10.
const char* const kExitTexts[] = {
    "Program Error Occured",      "Already Played Today",
    "Quit Before Playing",        "Normal Exit",
    "None ANSI - Aborted Game",   "Selected No, To Time Adjustment",
    "No-Input Time-Out",          "Carrier Dropped",
    "Time Limit Exceeded",        "Forced Off By Sysop",
    "Already Playing On Another Node",
};

struct FatalMessage {
  int number;
  const char* text;
};
constexpr FatalMessage kFatalMessages[] = {
    {53, "File not found"},          {57, "Comm Port I/O Error"},
    {64, "Bad file name specified"}, {70, "Permission denied"},
    {76, "Path Not Found"},
};

void Say(DoorState& st, const std::string& text, int row, int col, int fg, int bg) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, bg, 0);
}

// A line for the BBS's log of what the door said when it could not go on.
void TellBbs(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::vector<std::string> HelpText(const DoorState& st) {
  const std::string& b = st.FileBase;
  return {st.GameName + " Door Game " + st.GameVersion + kMakerBy + kMakerName,
          st.MakerLine,
          std::string(63, '-'),
          "",
          "Valid command line parameters are:",
          "",
          "Use  " + b + " " + b + ".CFG        for batch mode.",
          "Use  " + b + " " + b + ".CFG LOCAL  for local mode.",
          "Use  " + b + " SETUP               or",
          "Use  " + b + "                     to create configuration file.",
          "",
          std::string(63, '-')};
}

std::vector<std::string> DropFileList() {
  return {std::string(49, '-'),
          "Use One Of These Below:",
          "     Wildcat 3.0, PCBoard, GAP use DOOR.SYS",
          "     Wildcat 2.X, 1.13         use CALLINFO.BBS",
          "     Spitfire                  use SFDOORS.DAT",
          "     QBBS, RA, RBBS & TAG      use DORINFOx.DEF",
          "     Mystic, Synchronet, WWIV  use DOOR32.SYS",
          std::string(49, '-')};
}

// The start-up message for a failure, by StartupStep; empty when the
// failure is not one of start-up.
std::vector<std::string> StartupMessage(const DoorState& st, int number) {
  std::vector<std::string> lines;
  auto with = [&lines](std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  const std::string& drop = st.Config.DropFileName;
  if (number == kBadCommandLine) {
    if (st.StartupStep == 1) with({"Too Many Command Line Parameters...", ""});
    if (st.StartupStep == 2) with({"Invalid Parameters...", ""});
    if (st.StartupStep == 1 || st.StartupStep == 2) with(HelpText(st));
    if (st.StartupStep == 10) {
      with({"Invalid BBS Caller Information File Used..."});
      with(DropFileList());
    }
    return lines;
  }
  switch (st.StartupStep) {
    case 3: return {"Configuration File '" + st.ConfigFile + "' Not Found...", ""};
    case 4: return {"Error Reading Configuration File... Aborting..."};
    case 6: return {"Error Occured Opening " + drop + " file...",
                    "Reason For Error 'File Not Found'. Check Path & Name."};
    case 7: return {"Error Occured Accessing " + drop + " file...",
                    "Reason For Error Unknown. Please contact Author for help."};
    case 8: return {"An error has occured while setting users time...", "Please contact author of this error..."};
    case 9: return {"An error has occured while running the Set-Up program...",
                    "Please contact author of this error..."};
    default: return {};
  }
}

}  // namespace

void ExitDoor(DoorState& st) {
  bool clearFirst = st.ExitReason == kExitProgramError || st.ExitReason == kExitAlreadyPlayed ||
                    st.ExitReason == kExitPlayingElsewhere;
  if (!clearFirst) {
    if (st.ExitReason != kExitCarrierDropped) PrintAt(st, 1, 1, 16, 0, 0);
    Say(st, "Updating ", 1, 1, 14, 0);
    Say(st, "Records ", -1, -1, 15, -1);
    Say(st, "& ", -1, -1, 14, -1);
    Say(st, "Bulletins", -1, -1, 15, -1);
    Say(st, ".....", -1, -1, 12, -1);
    // A call that ends while it is being opened has no record loaded yet.
    if (st.CurrentPlayer.RecordNumber > 0) {
      SavePlayer(st);
      WriteBulletins(st);
    }
  } else {
    PrintAt(st, 1, 1, 16, 0, 0);
  }
  Say(st, "Closing the ", 3, 1, 14, 0);
  Say(st, st.Config.DoorTitle, -1, -1, 12, -1);
  Say(st, " Door and Returning to ", -1, -1, 14, -1);
  Say(st, st.Config.BbsName, -1, -1, 15, -1);
  Say(st, "Please Wait...", 5, 1, 7, -1);
  WriteLogEntry(st, st.ExitReason);
  EndProgram(st);
}

void WriteLogEntry(DoorState& st, int code) {
  if (UpperCase(st.Config.LogSetting) != "LOG") return;
  if (code < 1 || code > static_cast<int>(std::size(kExitTexts))) code = kExitProgramError;
  // One write per entry, so entries of several nodes never interleave.
  std::string entry = std::string(58, '=') + "\r\n" + st.LogInLine + "\r\n" + "OUT: " +
                      TimeOfDayText(st.io.clock.SecondsSinceMidnight(), false) + " " + kExitTexts[code - 1] + "\r\n";
  WithLockRetry(st, [&] {
    auto log = st.io.disk.Open(DoorFile(st, ".LOG"), OpenMode::Append,
                               st.MultiNode ? Access::DenyWrite : Access::Plain);
    log->Append(entry);
    log->Close();
  });
}

void EndProgram(DoorState& st) {
  if (st.PortOpen) {
    st.io.serial.Close();
    st.PortOpen = false;
  }
  st.PlayerHold.reset();  // the caller's name is free for the next call
  throw ProgramEnd{0};
}

void ErrorTrap(DoorState& st, const DoorError& error) {
  if (st.FailureText.empty()) st.FailureText = error.what();
  std::vector<std::string> lines = StartupMessage(st, error.Number());
  if (lines.empty()) FatalError(st, error.Number());
  ShowStartupMessage(st, lines);
}

void AppendErrorLine(DoorState& st, int number) {
  std::string line = st.GameName + " ERROR " + std::to_string(number) + " on " + st.io.clock.DateText() +
                     " at " + TimeOfDayText(st.io.clock.SecondsSinceMidnight(), true) + "\r\n";
  // The error file is a group of accesses of its own: the failure being
  // reported may have used up the retries of another.
  st.LockRetries = 0;
  WithLockRetry(st, [&] {
    // Under the write lock, as the log: a file server need not keep the
    // appends of several machines whole unless they take turns.
    auto file = st.io.disk.Open(DoorFile(st, ".ERR"), OpenMode::Append,
                                st.MultiNode ? Access::DenyWrite : Access::Plain);
    file->Append(line);
    file->Close();
  });
}

void ShowStartupMessage(DoorState& st, const std::vector<std::string>& lines) {
  LocalConsole& console = st.io.console;
  console.SetForeground(7);
  console.SetBackground(0);
  console.SetTextArea(1, 25);
  console.ClearTextArea();
  for (const std::string& line : lines) {
    console.Print(line, true);
    TellBbs(line);
  }
  EndProgram(st);
}

void FatalError(DoorState& st, int errorNumber) {
  if (st.FatalErrorShown) EndProgram(st);
  st.FatalErrorShown = true;
  for (int i = 0; i < 23; ++i) PrintAt(st, 0, 0, 0, 0, 1);
  std::string message = "Unexplainable Error";
  for (const auto& m : kFatalMessages)
    if (m.number == errorNumber) message = m.text;
  std::string notice = "Please notify SYSOP of program failure in " + st.GameName;
  TellBbs(st.GameName + " ERROR " + std::to_string(errorNumber) + ": " + message +
          (st.FailureText.empty() ? "" : " (" + st.FailureText + ")"));
  TellBbs(notice);
  st.PendingText = message;
  PrintAt(st, 0, 0, 15, 0, 1);
  st.PendingText = notice;
  PrintAt(st, 0, 0, 15, 0, 1);
  AppendErrorLine(st, errorNumber);
  EndProgram(st);
}

void WithLockRetry(DoorState& st, const std::function<void()>& access) {
  CallLockRetry retry(st);
  RetryWhileRefused(st.MultiNode, retry, access);
}
