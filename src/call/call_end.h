#pragma once
#include <string>
#include <vector>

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

// Thrown where it becomes known that the call is over (the caller's choice,
// the line lost, the time used up, no input, the sysop's F10), after that
// place has shown its own notice; caught once, at the top of the call, which
// ends the call for `reason`. A failure is thrown as a DoorError, which
// carries its error number.
struct CallEnd {
  ExitReasonCode reason;
};

// Thrown by the opening when the sysop's setup rules the call out before
// the caller's line is open (a door directory whose file locks would not
// reach the other nodes); caught once, at the top of the call, which puts
// the line of error `number` in TARVOLIN.ERR and shows `message` as the
// start-up message on the sysop's console.
struct CallRefused {
  int number;
  std::vector<std::string> message;
};
