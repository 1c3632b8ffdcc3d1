#include "platform/exec_starter.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

int ExecStarter::ReplaceWith(const std::string& path) {
  std::fflush(nullptr);
  // The door ignores SIGPIPE; the other program gets the usual behaviour.
  struct sigaction usual {
  }, before{};
  usual.sa_handler = SIG_DFL;
  sigemptyset(&usual.sa_mask);
  sigaction(SIGPIPE, &usual, &before);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  int error = errno;
  sigaction(SIGPIPE, &before, nullptr);
  return error;
}
