// Placeholder until this module is built.
#include "terminal/ansi_interpreter.h"
void AnsiInterpreter::Feed(LocalConsole&, std::string_view) {}
void AnsiInterpreter::Execute(LocalConsole&, char) {}
