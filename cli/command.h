// One command of orvanel-bank as one row: what usage, help and the parser are
// made from, and the function that runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/session.h"

namespace orvanel {

// How many plain arguments a command takes, and what it says of a command
// line with too few or too many: "send takes one FILE".
struct Operands {
  std::size_t min;
  std::size_t max;
  std::string_view wrong;  // "takes one FILE"
};
inline constexpr std::size_t NoLimit = SIZE_MAX;

struct Command {
  std::string_view name;
  std::string_view summary;   // one line, for the list of commands
  std::string_view synopsis;  // what follows "orvanel-bank NAME"; one line a form, separated by '\n'
  std::span<const Option* const> options;
  Operands operands;
  // Ctrl-C is held for it, and what the MIDI systems refuse is a usage error
  // (a port in use) or a fault.
  bool talks_midi;
  // Returns the exit code of a command that ends as it should (ExitFaults
  // for check's files with faults); throws CommandError when it cannot.
  int (*run)(const Arguments& arguments, Session& session);
  // What its help says after the options, if anything: a paragraph.
  std::string (*more)() = nullptr;
};

}  // namespace orvanel
