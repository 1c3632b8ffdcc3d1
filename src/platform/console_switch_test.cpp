#include "platform/console_switch.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/test_pty.h"

namespace {

LineSettings Port(const std::string& port) {
  LineSettings s;
  s.port = port;
  return s;
}

TEST(SysopConsoleOnTerminal, ChosenByModeAndWhereTheCallerIs) {
  TestPty sysop, modem;
  int notTerminal[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, notTerminal), 0);

  LineSelector none;
  EXPECT_TRUE(SysopConsoleOnTerminal(true, false, none, sysop.slave)) << "local mode";
  EXPECT_FALSE(SysopConsoleOnTerminal(true, false, none, notTerminal[0])) << "no terminal to draw on";

  LineSelector device;
  device.Open(Port(modem.path));
  EXPECT_TRUE(SysopConsoleOnTerminal(false, true, device, sysop.slave));
  EXPECT_FALSE(SysopConsoleOnTerminal(false, false, device, sysop.slave)) << "not asked for";
  device.Close();

  LineSelector sameTerminal;
  sameTerminal.Open(Port("fd:" + std::to_string(sysop.slave) + ":serial"));
  EXPECT_FALSE(SysopConsoleOnTerminal(false, true, sameTerminal, sysop.slave)) << "the caller is on that terminal";
  sameTerminal.Close();

  LineSelector telnet;
  telnet.Open(Port("fd:" + std::to_string(notTerminal[1]) + ":telnet"));
  EXPECT_TRUE(SysopConsoleOnTerminal(false, true, telnet, sysop.slave));
  EXPECT_FALSE(SysopConsoleOnTerminal(false, false, telnet, sysop.slave)) << "not asked for";
  telnet.Close();

  LineSelector stdio;
  stdio.Open(Port("0"));
  EXPECT_FALSE(SysopConsoleOnTerminal(false, true, stdio, sysop.slave));
  stdio.Close();
  close(notTerminal[0]);
  close(notTerminal[1]);
}

}  // namespace
