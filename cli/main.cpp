// orvanel-bank: makes banks from the command line and checks JD-800 SysEx
// files, with the same rules, generator and writer as the window; sends them
// to the instrument and takes its bank back over MIDI.
#include <cerrno>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "bank/version.h"
#include "cli/command_error.h"
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "runtime/command_line.h"

namespace orvanel {

namespace {

int Answer(const CommandLine& line) {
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
  return line.command->run(line.arguments);
}

int Run(const std::vector<std::string>& words) {
  const int code = Answer(ReadCommandLine(words));
  // A report that did not reach its reader is no report: /dev/full, a
  // closed pipe. Help and the version too.
  errno = 0;
  std::cout.flush();
  if (!std::cout) throw OutputError();
  return code;
}

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv) {
  try {
    return orvanel::Run(orvanel::CommandLineArguments(argc, argv));
  } catch (const orvanel::CommandError& error) {
    orvanel::Note(error.what());
    return error.ExitCode();
  } catch (const std::bad_alloc&) {
    // Caught, so that the stack unwinds: a temporary file goes with it, and
    // nothing is put in place. The words take no memory.
    orvanel::Note("out of memory");
    return orvanel::ExitFaults;
  }
}
