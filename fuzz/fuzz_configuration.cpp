// Configuration files with any contents, as the door reads them at the start
// of a call (lines 1-12, then line 13) and as the setup program reads them
// to offer their values.
#include <string>

#include "config_file.h"
#include "base/errors.h"
#include "call/configuration.h"
#include "call/door_main.h"
#include "call/door_state.h"
#include "fuzz_world.h"
#include "setup_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  DoorState& st = world.st;
  st.LocalMode = (in.Byte() & 1) != 0;
  st.ConfigFile = "TARVOLIN.CFG";
  const std::string_view bytes = in.Rest();
  WriteWorldFile(st.ConfigFile, bytes);
  try {
    ReadConfiguration(st);
    if (st.Config.BannerText.size() > 50) FuzzFail("a banner longer than 50 characters");
    if (st.MultiNode != (st.Config.MultiNodeSetting == "Y")) FuzzFail("multi-node setting");
    ReadGamesPerDay(st);
  } catch (const DoorError&) {
    // a start-up failure: reported by the error trap
  }

  ConfigLines lines;
  int count = 0;
  ConfigLinesOf(bytes, lines, count);
  for (int i = 0; i < kConfigLines; ++i) {
    std::string stored;
    std::string shown = ShownValue(kConfigFields[i], lines[i]);
    CheckAnswer(kConfigFields[i], shown, stored);
  }
  return 0;
}
