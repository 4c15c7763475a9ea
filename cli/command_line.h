// What a command line asks of orvanel-bank, read by the command table.
#pragma once

#include <span>
#include <string>

#include "cli/arguments.h"
#include "cli/command.h"

namespace orvanel {

struct CommandLine {
  enum class Asks { Run, Help, CommandHelp, Version };
  Asks asks = Asks::Help;
  const Command* command = nullptr;  // for Run and CommandHelp
  Arguments arguments;               // for Run
};

// `words` are the arguments after the program's name. A command line that
// asks for nothing the table has is a usage error that says why.
CommandLine ReadCommandLine(std::span<const std::string> words);

}  // namespace orvanel
