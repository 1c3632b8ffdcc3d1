#pragma once
#include <string>
#include <vector>

struct DoorState;
struct LockReach;

// The start-up message for a door directory whose locks stay on this
// machine, naming the problem and the fix.
std::vector<std::string> LocksStayLocalMessage(const std::string& directory, const LockReach& reach);
// In multi-node operation, ends the call with that message and a line in
// TARVOLIN.ERR when the door directory's mount keeps file locks on this
// machine, where nodes on other machines would never see them.
void RefuseLocksThatStayLocal(DoorState& st);
