#pragma once
// What the fuzz targets share: one fake call world for the whole process
// (its files on an in-memory disk, fake clock, console and line), and a
// reader that cuts the fuzzer's bytes into the pieces a target needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "call/fake_call.h"

// The process-wide fake call; made on first use.
FakeCall& World();

// Makes the world's file `name` hold `bytes`.
void WriteWorldFile(const std::string& name, std::string_view bytes);

// Aborts the run with a message: a broken promise of the code under test.
[[noreturn]] void FuzzFail(const std::string& what);

// Takes the fuzzer's input apart from the front.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  bool Empty() const { return rest_.empty(); }
  // One byte (0 when none is left).
  std::uint8_t Byte();
  // Up to `count` bytes.
  std::string_view Take(std::size_t count);
  // A piece whose length is given by the next byte (0-255).
  std::string_view Piece() { return Take(Byte()); }
  // Everything left.
  std::string_view Rest() { return Take(rest_.size()); }

 private:
  std::string_view rest_;
};
