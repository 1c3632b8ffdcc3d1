#pragma once
#include "platform/program_starter.h"

// Starts the other program with execv(): the door's process becomes it,
// keeping its terminal and current directory.
class ExecStarter : public ProgramStarter {
 public:
  int ReplaceWith(const std::string& path) override;
};
