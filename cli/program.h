// orvanel-bank from its arguments to its exit code, in a session: what main
// runs, and what a test runs in process.
#pragma once

#include <span>
#include <string>

#include "cli/session.h"

namespace orvanel {

// `words` are the arguments after the program's name. Reports a command that
// cannot do what it was asked as "orvanel-bank: TEXT" on standard error.
int RunProgram(std::span<const std::string> words, Session& session);

}  // namespace orvanel
