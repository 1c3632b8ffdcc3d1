// Drop files of every kind the door reads, with any contents: the reader
// ends in a start-up failure or leaves a sound caller behind.
#include <string>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/drop_file.h"
#include "fuzz_world.h"

namespace {
const char* const kNames[] = {"DOOR.SYS",     "DOOR32.SYS", "CALLINFO.BBS", "SFDOORS.DAT",
                              "DORINFO1.DEF", "door32.sys", "dorinfo9.def", "CHAIN.TXT"};

void CheckCaller(const Call& st) {
  const CallSettings& settings = st.settings;
  for (const std::string* text : {&settings.UserName, &settings.BaudText})
    for (unsigned char c : *text)
      if (c < 32 || c == 127) FuzzFail("a control code in the caller's name or speed");
  if (!settings.UserName.empty() && (settings.UserName.front() == ' ' || settings.UserName.back() == ' '))
    FuzzFail("blanks around the caller's name");
  if (st.time.SecondsLeft > 99 * 60 - 5) FuzzFail("more than 99 minutes");
  if (settings.LocalMode == CallerConnected(st.screens))
    FuzzFail("a local caller with the line open, or a remote one without");
  if (settings.LocalMode && settings.BaudText != "Local") FuzzFail("a local caller's speed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  std::uint8_t choice = in.Byte();
  Call& st = world.st;
  CallSettings& settings = world.settings;
  settings.Config.DropFileName = kNames[choice % 8];
  settings.Config.DropFilePath = settings.Config.DropFileName;
  settings.MultiNode = (choice & 8) != 0;
  world.clock.Set(choice & 16 ? 23 : 12, 30, 0);
  st.screens.caller = CallerLine::None;
  settings.LocalMode = false;
  settings.InheritedLine.clear();
  world.line.isOpen = false;
  WriteWorldFile(settings.Config.DropFileName, in.Rest());
  try {
    ReadDropFile(st, settings);
  } catch (const DoorError&) {
    return 0;  // a start-up failure: reported at the top of the call
  }
  CheckCaller(st);
  return 0;
}
