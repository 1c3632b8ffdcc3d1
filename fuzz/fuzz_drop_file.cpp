// Drop files of every kind the door reads, with any contents: the reader
// ends in a start-up failure or leaves a sound caller behind.
#include <string>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/drop_file.h"
#include "fuzz_world.h"

namespace {
const char* const kNames[] = {"DOOR.SYS", "DOOR32.SYS", "CALLINFO.BBS", "SFDOORS.DAT",
                              "DORINFO1.DEF", "door32.sys", "dorinfo9.def", "CHAIN.TXT"};

void CheckCaller(const DoorState& st) {
  for (const std::string* text : {&st.UserName, &st.BaudText})
    for (unsigned char c : *text)
      if (c < 32 || c == 127) FuzzFail("a control code in the caller's name or speed");
  if (!st.UserName.empty() && (st.UserName.front() == ' ' || st.UserName.back() == ' '))
    FuzzFail("blanks around the caller's name");
  if (st.SecondsLeft > 99 * 60 - 5) FuzzFail("more than 99 minutes");
  if (st.LocalMode == CallerConnected(st.screens))
    FuzzFail("a local caller with the line open, or a remote one without");
  if (st.LocalMode && st.BaudText != "Local") FuzzFail("a local caller's speed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  std::uint8_t choice = in.Byte();
  DoorState& st = world.st;
  st.Config.DropFileName = kNames[choice % 8];
  st.Config.DropFilePath = st.Config.DropFileName;
  st.MultiNode = (choice & 8) != 0;
  world.clock.Set(choice & 16 ? 23 : 12, 30, 0);
  st.screens.caller = CallerLine::None;
  st.LocalMode = false;
  st.InheritedLine.clear();
  world.line.isOpen = false;
  WriteWorldFile(st.Config.DropFileName, in.Rest());
  try {
    ReadDropFile(st);
  } catch (const DoorError&) {
    return 0;  // a start-up failure: reported by the error trap
  }
  CheckCaller(st);
  return 0;
}
