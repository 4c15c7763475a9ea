#include "cli/program.h"

#include <cerrno>
#include <iostream>
#include <new>

#include "bank/version.h"
#include "cli/command_error.h"
#include "cli/command_line.h"
#include "cli/command_table.h"

namespace orvanel {
namespace {

int RunCommand(const Command& command, const Arguments& arguments, Session& session) {
  if (!command.talks_midi) return command.run(arguments, session);
  session.TalkMidi();
  try {
    return command.run(arguments, session);
  } catch (const MidiPortInUse& error) {
    throw UsageError(error.what());
  } catch (const MidiError& error) {
    throw FaultError(error.what());
  }
}

int Answer(const CommandLine& line, Session& session) {
  switch (line.asks) {
    case CommandLine::Asks::Help:
      std::cout << HelpText();
      return ExitOk;
    case CommandLine::Asks::CommandHelp:
      std::cout << CommandHelpText(*line.command);
      return ExitOk;
    case CommandLine::Asks::Version:
      std::cout << "orvanel-bank " << VersionText << "\n";
      return ExitOk;
    case CommandLine::Asks::Run:
      break;
  }
  return RunCommand(*line.command, line.arguments, session);
}

int Run(std::span<const std::string> words, Session& session) {
  const int code = Answer(ReadCommandLine(words), session);
  // A report that did not reach its reader is no report: /dev/full, a
  // closed pipe. Help and the version too.
  errno = 0;
  std::cout.flush();
  if (!std::cout) throw OutputError();
  return code;
}

}  // namespace

int RunProgram(std::span<const std::string> words, Session& session) {
  try {
    return Run(words, session);
  } catch (const CommandError& error) {
    Note(error.what());
    return error.ExitCode();
  } catch (const std::bad_alloc&) {
    // Caught, so that the stack unwinds: a temporary file goes with it, and
    // nothing is put in place. The words take no memory.
    Note("out of memory");
    return ExitFaults;
  }
}

}  // namespace orvanel
