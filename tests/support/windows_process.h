// A program started under Windows as a user's shell starts it, while the test
// goes on: standard input NUL (no console to ask on), the two outputs to
// files. Ctrl-C comes as the console delivers it. A program still running when
// its owner ends is ended with it.
#pragma once

#include <string>
#include <vector>

#include "support/program_run.h"

namespace orvanel::testing {

class WindowsProcess {
 public:
  // `arguments` in UTF-8. A program that cannot be started fails the test,
  // with Windows' words for why.
  WindowsProcess(const std::string& program, const std::vector<std::string>& arguments, std::string out_path,
                 std::string err_path);
  ~WindowsProcess();
  WindowsProcess(const WindowsProcess&) = delete;
  WindowsProcess& operator=(const WindowsProcess&) = delete;

  // Ctrl-C: a thread of the program's own at the routine through which
  // Windows runs its console handlers.
  void Interrupt() const;
  // Standard error as far as it has been written.
  std::string ErrSoFar() const;
  // Exit code -1 when the program could not start; its standard error then
  // says why.
  ProgramRun Wait();

 private:
  std::string out_path_;
  std::string err_path_;
  void* process_ = nullptr;  // HANDLE; null once waited for
  std::string not_started_;
};

}  // namespace orvanel::testing
