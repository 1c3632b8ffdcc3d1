// Configuration files with any contents, as the door reads them at the start
// of a call (lines 1-12, then line 13) and as the setup program reads them
// to offer their values.
#include <string>

#include "base/errors.h"
#include "call/configuration.h"
#include "call/door_main.h"
#include "call/door_state.h"
#include "config_file.h"
#include "fuzz_world.h"
#include "setup_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  Call& st = world.st;
  CallSettings& settings = world.settings;
  settings.LocalMode = (in.Byte() & 1) != 0;
  settings.ConfigFile = "TARVOLIN.CFG";
  const std::string_view bytes = in.Rest();
  WriteWorldFile(settings.ConfigFile, bytes);
  try {
    ReadConfiguration(st, settings);
    if (settings.Config.BannerText.size() > 50) FuzzFail("a banner longer than 50 characters");
    if (settings.MultiNode != (settings.Config.MultiNodeSetting == "Y")) FuzzFail("multi-node setting");
    ReadGamesPerDay(st, settings);
  } catch (const DoorError&) {
    // a start-up failure: reported at the top of the call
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
