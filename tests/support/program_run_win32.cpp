/*
 * Runs the program through WindowsProcess and returns what its Wait gives: exit code, standard
 * output and standard error.
 */
#include "support/program_run.h"

#include "support/windows_process.h"

namespace orvanel::testing {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& out_path, const std::string& err_path) {
  return WindowsProcess(program, arguments, out_path, err_path).Wait();
}

}  // namespace orvanel::testing
