/*
 * Asks a question on standard error and reads one line from standard input. It waits through
 * WaitForDescriptor, so Ctrl-C ends the question with no answer.
 */
#include "runtime/terminal.h"

#include <cerrno>
#include <iostream>
#include <unistd.h>

#include "platform/posix/descriptor_wait.h"

namespace orvanel {

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::optional<std::string> Ask(std::string_view question, Interrupts& /*interrupts*/) {
  std::cerr << question << std::flush;
  std::string line;
  for (;;) {
    if (WaitForDescriptor(STDIN_FILENO, std::nullopt) == Interrupts::Wake::Interrupted) {
      std::cerr << "\n";
      return std::nullopt;
    }
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // End of input or a read error gives no answer; bytes after the newline in the same read are
    // dropped.
    if (got <= 0) return std::nullopt;
    line.append(buffer, static_cast<std::size_t>(got));
    if (const std::size_t end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
  }
}

}  // namespace orvanel
