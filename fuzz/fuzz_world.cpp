#include "fuzz_world.h"

#include <cstdio>
#include <cstdlib>

FakeCall& World() {
  static FakeCall world;
  return world;
}

void WriteWorldFile(const std::string& name, std::string_view bytes) {
  World().disk.WriteFile(name, std::string(bytes));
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
