/*
 * Makes the fault for a failed write to standard output, with errno's reason where it is set, and
 * prints notes on standard error.
 */
#include "cli/command_error.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace orvanel {

CommandError OutputError() {
  const std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
  return FaultError("cannot write to standard output" + reason);
}

void Note(std::string_view text) { std::cerr << "orvanel-bank: " << text << "\n"; }

}  // namespace orvanel
