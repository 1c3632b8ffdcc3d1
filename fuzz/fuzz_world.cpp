#include "fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

FakeCall& World() {
  static FakeCall world;  // its directory goes when the process ends
  return world;
}

void WriteWorldFile(const std::string& name, std::string_view bytes) {
  World();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) FuzzFail("cannot write " + name);
}

void FuzzFail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

std::uint8_t FuzzInput::Byte() {
  if (rest_.empty()) return 0;
  auto b = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

std::string_view FuzzInput::Take(std::size_t count) {
  std::string_view piece = rest_.substr(0, count);
  rest_.remove_prefix(piece.size());
  return piece;
}
