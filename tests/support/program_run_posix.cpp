/*
 * Runs the program as its own process through ToolProcess and waits for its end, giving its exit
 * code and both outputs.
 */
#include "support/program_run.h"

#include "support/tool_process.h"

namespace orvanel::testing {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& out_path, const std::string& err_path) {
  return ToolProcess(program, arguments, out_path, err_path).Wait();
}

}  // namespace orvanel::testing
