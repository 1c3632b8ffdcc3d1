#include "call/exit.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "call/bulletins.h"
#include "call/call_files.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/key_input.h"
#include "call/open_call.h"
#include "call/player_file.h"
#include "call/screen_output.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/serial_line.h"
#include "screen/console.h"

namespace {
constexpr int kBadCommandLine = 255;
// The door's number for a failure that carries no number of its own.
constexpr int kInternalError = 51;
// The program's exit code, however the call ended.
constexpr int kExitCode = 0;

// The activity log's text for each exit code, 1 to 10.
const char* const kExitTexts[] = {
    "Program Error Occured",
    "Already Played Today",
    "Quit Before Playing",
    "Normal Exit",
    "None ANSI - Aborted Game",
    "Selected No, To Time Adjustment",
    "No-Input Time-Out",
    "Carrier Dropped",
    "Time Limit Exceeded",
    "Forced Off By Sysop",
    "Already Playing On Another Node",
};

struct FatalMessage {
  int number;
  const char* text;
};
constexpr FatalMessage kFatalMessages[] = {
    {53, "File not found"},    {57, "Comm Port I/O Error"}, {64, "Bad file name specified"},
    {70, "Permission denied"}, {76, "Path Not Found"},
};

// What each of the door's error numbers means, in a few words for the
// sysop (the README's table says what to do about each).
constexpr FatalMessage kErrorMeanings[] = {
    {5, "a value the door cannot use"},
    {51, "a failure inside the door"},
    {53, "file not found"},
    {57, "the caller's line cannot be used"},
    {61, "the disk is full, or a file reached its size limit"},
    {62, "a file ended early"},
    {63, "a record saved before it was read"},
    {64, "a bad file name"},
    {70, "permission denied, or a file held too long by another node"},
    {75, "multi-node operation refused by the mount"},
    {76, "path not found"},
    {255, "a bad command line or drop file"},
};
// Numbers above this are the system's own error numbers plus this.
constexpr int kSystemErrorBase = 1000;

using enum Colour;

// A line for the BBS's log of what the door said when it could not go on.
void TellBbs(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::vector<std::string> HelpText() {
  const std::string& b = kFileBase;
  return {kGameName + " Door Game " + kGameVersion + kMakerBy + kMakerName,
          kMakerLine,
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
std::vector<std::string> StartupMessage(const Call& st, int number) {
  std::vector<std::string> lines;
  auto with = [&lines](std::vector<std::string> more) { lines.insert(lines.end(), more.begin(), more.end()); };
  const std::string& drop = st.settings.Config.DropFileName;
  if (number == kBadCommandLine) {
    if (st.StartupStep == 1) with({"Too Many Command Line Parameters...", ""});
    if (st.StartupStep == 2) with({"Invalid Parameters...", ""});
    if (st.StartupStep == 1 || st.StartupStep == 2) with(HelpText());
    if (st.StartupStep == 10) {
      with({"Invalid BBS Caller Information File Used..."});
      with(DropFileList());
    }
    return lines;
  }
  switch (st.StartupStep) {
    case 3:
      return {"Configuration File '" + st.settings.ConfigFile + "' Not Found...", ""};
    case 4:
      return {"Error Reading Configuration File... Aborting..."};
    case 6:
      return {"Error Occured Opening " + drop + " file...", "Reason For Error 'File Not Found'. Check Path & Name."};
    case 7:
      return {"Error Occured Accessing " + drop + " file...",
              "Reason For Error Unknown. Please contact Author for help."};
    case 8:
      return {"An error has occured while setting users time...", "Please contact author of this error..."};
    case 9:
      return {"An error has occured while running the Set-Up program...", "Please contact author of this error..."};
    default:
      return {};
  }
}

// Appends one line to TARVOLIN.ERR for a failure with error `number`.
void AppendErrorLine(Call& st, int number) {
  const ClockReading now = st.io.clock.Now();
  std::string line = kGameName + " ERROR " + std::to_string(number) + " on " + now.date + " at " +
                     TimeOfDayText(now.seconds, true) + "\r\n";
  // The error file is a group of accesses of its own: the failure being
  // reported may have used up the retries of another.
  WithLockRetry(st, [&] {
    // Under the write lock, as the log: a file server need not keep the
    // appends of several machines whole unless they take turns.
    auto file =
        st.io.disk.Open(DoorFile(".ERR"), OpenMode::Append, st.settings.MultiNode ? Access::DenyWrite : Access::Plain);
    file->Append(line);
    file->Close();
  });
}

// How a part of the call ended: by a CallEnd (or by returning: a normal
// end), by a failure, or by a refusal of the opening.
struct Outcome {
  ExitReasonCode reason = kExitNormal;
  std::optional<DoorError> failure;
  std::optional<CallRefused> refusal;
};

Outcome Run(Call& st, const std::function<void(Call&)>& part) {
  try {
    part(st);
  } catch (const CallEnd& end) {
    return {end.reason, std::nullopt, std::nullopt};
  } catch (const CallRefused& refusal) {
    return {kExitProgramError, std::nullopt, refusal};
  } catch (const DoorError& failure) {
    return {kExitProgramError, failure, std::nullopt};
  } catch (const std::exception& failure) {
    return {kExitProgramError, DoorError(kInternalError, failure.what()), std::nullopt};
  }
  return {};
}

// What error `number` means, in words.
std::string ErrorMeaning(int number) {
  for (const auto& m : kErrorMeanings)
    if (m.number == number) return m.text;
  if (number > kSystemErrorBase) return std::string("system error: ") + std::strerror(number - kSystemErrorBase);
  return "an error of the system";
}

// The sysop's console's text rows 1 to the bottom of its text area (the
// status lines left out while they stand), blank rows at either end left
// out, each row without its trailing blanks.
std::vector<std::string> ConsoleText(const LocalConsole& console) {
  std::vector<std::string> rows;
  for (int r = 1; r <= console.AreaBottom(); ++r) {
    std::string row = console.Grid().RowText(r);
    row.erase(row.find_last_not_of(std::string(" \0", 2)) + 1);
    if (!row.empty() || !rows.empty()) rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The start-up message on the sysop's console alone (the caller's line is
// not open yet), each line also for the BBS.
void ShowStartupMessage(Call& st, const std::vector<std::string>& lines) {
  LocalConsole& console = st.io.console;
  console.SetForeground(7);
  console.SetBackground(0);
  console.SetTextArea(1, 25);
  console.ClearTextArea();
  for (const std::string& line : lines) {
    console.Print(line, true);
    TellBbs(line);
  }
}

// The fatal error report on both screens, for the BBS and in TARVOLIN.ERR.
void FatalReport(Call& st, const DoorError& failure) {
  Screens& out = st.screens;
  const int number = failure.Number();
  for (int i = 0; i < 23; ++i) TextLine(out, Black, Black, "");
  std::string message = "Unexplainable Error";
  for (const auto& m : kFatalMessages)
    if (m.number == number) message = m.text;
  std::string notice = "Please notify SYSOP of program failure in " + kGameName;
  std::string what = failure.what();
  TellBbs(kGameName + " ERROR " + std::to_string(number) + ": " + message + (what.empty() ? "" : " (" + what + ")"));
  TellBbs(notice);
  TextLine(out, White, Black, message);
  TextLine(out, White, Black, notice);
  AppendErrorLine(st, number);
}

// A failure that ended the call: its start-up message, or the fatal report.
// A start-up failure leaves its line in TARVOLIN.ERR too, where the sysop
// finds it after the message has gone; the message is shown even when
// the line cannot be written.
void ReportFailure(Call& st, const DoorError& failure) {
  std::vector<std::string> lines = StartupMessage(st, failure.Number());
  if (lines.empty()) {
    FatalReport(st, failure);
    return;
  }
  Run(st, [&failure](Call& s) { AppendErrorLine(s, failure.Number()); });
  ShowStartupMessage(st, lines);
}

// The update of the records and the closing notice on both screens.
void CloseCall(Call& st, ExitReasonCode reason) {
  Screens& out = st.screens;
  if (reason == kExitProgramError || reason == kExitAlreadyPlayed || reason == kExitPlayingElsewhere) {
    Text(out, 1, 1, ClearScreen, Black, "");
  } else {
    // After a lost carrier the notice of it stays on the sysop's screen.
    if (reason != kExitCarrierDropped) Text(out, 1, 1, ClearScreen, Black, "");
    Text(out, 1, 1, Yellow, Black, "Updating ");
    Text(out, White, Keep, "Records ");
    Text(out, Yellow, Keep, "& ");
    Text(out, White, Keep, "Bulletins");
    Text(out, LightRed, Keep, ".....");
    // A call that ends while it is being opened has no record loaded yet.
    if (st.session.CurrentPlayer.RecordNumber > 0) {
      SavePlayer(st);
      WriteBulletins(st);
    }
  }
  Text(out, 3, 1, Yellow, Black, "Closing the ");
  Text(out, LightRed, Keep, st.settings.Config.DoorTitle);
  Text(out, Yellow, Keep, " Door and Returning to ");
  Text(out, White, Keep, st.settings.Config.BbsName);
  Text(out, 5, 1, Grey, Keep, "Please Wait...");
}

// The end of a call for `reason`; F10 ends it without the update.
void EndCall(Call& st, ExitReasonCode reason) {
  if (reason != kExitForcedBySysop) CloseCall(st, reason);
  WriteLogEntry(st, reason);
}

// Reports a failure; a failure of the report itself is not reported again.
void ReportOnce(Call& st, const DoorError& failure) {
  Run(st, [&failure](Call& s) { ReportFailure(s, failure); });
}

// A refusal of the opening: its line in TARVOLIN.ERR, then its start-up
// message, which matters more and is shown even when the line cannot be
// written.
void ReportRefusal(Call& st, const CallRefused& refusal) {
  Run(st, [&refusal](Call& s) { AppendErrorLine(s, refusal.number); });
  ShowStartupMessage(st, refusal.message);
}

// The console's last words for the sysop's normal screen; after a fatal
// report, with what its number means (the screens only say "Unexplainable
// Error" for most numbers).
void KeepLastWords(Call& st, const std::optional<DoorError>& reported) {
  st.LastWords = ConsoleText(st.io.console);
  if (!reported || !StartupMessage(st, reported->Number()).empty()) return;
  const std::string what = reported->what();
  st.LastWords.push_back(kGameName + " ERROR " + std::to_string(reported->Number()) + ": " +
                         ErrorMeaning(reported->Number()) + (what.empty() ? "" : " (" + what + ")"));
}

void CloseLine(Call& st) {
  Flush(st.screens);
  if (st.screens.caller == CallerLine::None) return;
  st.io.serial.Close();
  st.screens.caller = CallerLine::None;
}
}  // namespace

int RunCall(Call& st, const std::function<void(Call&)>& body) {
  const Outcome outcome = Run(st, body);
  std::optional<DoorError> reported = outcome.failure;
  if (outcome.refusal) {
    ReportRefusal(st, *outcome.refusal);
  } else if (outcome.failure) {
    ReportOnce(st, *outcome.failure);
  } else {
    const Outcome ending = Run(st, [&outcome](Call& s) { EndCall(s, outcome.reason); });
    reported = ending.failure;
    if (ending.failure) ReportOnce(st, *ending.failure);
  }
  CloseLine(st);
  st.session.PlayerHold.reset();  // the caller's name is free for the next call
  KeepLastWords(st, reported);
  return kExitCode;
}

void WriteLogEntry(Call& st, ExitReasonCode code) {
  if (UpperCase(st.settings.Config.LogSetting) != "LOG") return;
  if (code < kExitProgramError || code > static_cast<int>(std::size(kExitTexts))) code = kExitProgramError;
  // One write per entry, so entries of several nodes never interleave.
  std::string entry = std::string(58, '=') + "\r\n" + st.settings.LogInLine + "\r\n" +
                      "OUT: " + TimeOfDayText(st.io.clock.SecondsSinceMidnight(), false) + " " + kExitTexts[code - 1] +
                      "\r\n";
  WithLockRetry(st, [&] {
    auto log =
        st.io.disk.Open(DoorFile(".LOG"), OpenMode::Append, st.settings.MultiNode ? Access::DenyWrite : Access::Plain);
    log->Append(entry);
    log->Close();
  });
}

void WithLockRetry(Call& st, const std::function<void()>& access) {
  CallLockRetry retry(st);
  RetryWhileRefused(st.settings.MultiNode, retry, access);
}
