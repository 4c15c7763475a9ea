// orvanel-bank run in the test's own process, in a session the test made:
// its exit code and what it printed.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/program.h"
#include "support/program_run.h"

namespace orvanel::testing {

inline ProgramRun RunInProcess(const std::vector<std::string>& words, Session& session) {
  // The program's own streams, taken for the run and given back however it ends.
  struct Captured {
    std::ostringstream out, err;
    std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    ~Captured() {
      std::cout.rdbuf(old_out);
      std::cerr.rdbuf(old_err);
      std::cout.clear();
    }
  } captured;
  const int code = RunProgram(words, session);
  return {code, captured.out.str(), captured.err.str()};
}

}  // namespace orvanel::testing
