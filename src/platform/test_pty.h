#pragma once
// A pseudo-terminal for tests of the door's lines and terminals: the door's
// end is the slave (by descriptor or by path), the other party the master.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "platform/serial_line.h"

struct TestPty {
  int master = -1, slave = -1;
  std::string path;  // the slave's device path
  TestPty() {
    char name[128];
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
  }
  ~TestPty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;
  // The other party goes away, as a caller hanging up.
  void HangUp() {
    close(master);
    master = -1;
  }
};

// The bytes a line has received within about 0.2 s (stops at the first
// bytes that arrive).
inline std::string TakeAll(SerialLine& line) {
  std::string got;
  for (int tries = 0; tries < 200; ++tries) {
    while (line.BytesWaiting()) got += static_cast<char>(line.ReadByte());
    if (!got.empty()) break;
    usleep(1000);
  }
  return got;
}
