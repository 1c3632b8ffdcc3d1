// The caller's bytes as they arrive, in bursts of any size and content: each
// burst becomes exactly one key, and nothing is left behind or read twice.
#include <string>

#include "call/key_input.h"
#include "fuzz_world.h"

namespace {
bool IsKeyName(const std::string& key) {
  for (const std::string* name : {&kArrowUp, &kArrowDown, &kArrowLeft, &kArrowRight, &kHome, &kEnd})
    if (key == *name) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeCall& world = World();
  FuzzInput in(data, size);
  world.line.incoming.clear();
  RemoteBurst pending;
  while (!in.Empty()) {
    std::string_view burst = in.Take(in.Byte() % 16 + 1);
    if (burst.empty()) break;
    world.line.incoming.assign(burst.begin(), burst.end());
    const std::string key = ReadRemoteKey(world.line, pending);
    if (!world.line.incoming.empty()) FuzzFail("bytes of a burst left waiting");
    bool lastByte = key.size() == 1 && (key[0] == burst.back() || key == "\r");
    if (!lastByte && !(burst.size() == 3 && IsKeyName(key))) FuzzFail("a burst that gave no key of its own");
  }
  if (!ReadRemoteKey(world.line, pending).empty()) FuzzFail("a key without bytes");
  return 0;
}
