// How a command of orvanel-bank ends when it cannot do what it was asked: one
// exception with the message and the exit code, which main reports.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanel {

// 0 done (check: every file valid); 1 a fault: faults found in a file, a file
// that cannot be written, a transfer that stopped; 2 a usage error, a file
// that cannot be read, or nothing to talk to.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFaults = 1;
inline constexpr int ExitUsage = 2;

class CommandError : public std::runtime_error {
 public:
  CommandError(int exit_code, const std::string& text) : std::runtime_error(text), exit_code_(exit_code) {}
  int ExitCode() const { return exit_code_; }

 private:
  int exit_code_;
};

inline CommandError UsageError(const std::string& text) { return {ExitUsage, text}; }
inline CommandError FaultError(const std::string& text) { return {ExitFaults, text}; }

// A report that did not reach its reader, in the system's words where the
// failed write left them in errno: "cannot write to standard output: No
// space left on device".
CommandError OutputError();

// "orvanel-bank: " and `text` on standard error: what a command says beside
// its output, and how main reports a CommandError.
void Note(std::string_view text);

}  // namespace orvanel
