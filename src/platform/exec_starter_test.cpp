#include "platform/exec_starter.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
TEST(ExecStarter, MissingProgramGivesTheSystemError) {
  ExecStarter starter;
  EXPECT_EQ(starter.ReplaceWith("./NO_SUCH_SETUP.COM"), ENOENT);
}

TEST(ExecStarter, TheProgramReplacesTheProcessWithoutArguments) {
  char dir[] = "/tmp/execstarterXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string script = std::string(dir) + "/TV_SETUP.COM";
  std::string mark = std::string(dir) + "/ran";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\necho \"$# $$\" > " << mark << "\n";
  }
  chmod(script.c_str(), 0755);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ExecStarter starter;
    starter.ReplaceWith(script);
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(mark);
  int args = -1;
  long pid = 0;
  in >> args >> pid;
  EXPECT_EQ(args, 0);
  EXPECT_EQ(pid, child) << "the same process, not a child of it";
  std::system(("rm -rf " + std::string(dir)).c_str());
}
}  // namespace
