// What a program that a test started leaves when it crashes, for a person to
// read after the run, a CI run too: its core, kept in cores/ of the test's
// working folder as PROGRAM.PID.core, and beside it gdb's backtrace of every
// thread, PROGRAM.PID.core.backtrace, which the test's failure also shows.
//
// The programs the tests start may dump a core: their soft limit is raised to
// the hard one, which needs no privilege. Where a core goes is the system's
// choice (kernel.core_pattern): a plain name, as Debian's default "core",
// lands in the crashed program's working folder, which is the test's; a pipe
// hands it to a handler such as systemd-coredump, whose coredumpctl has it.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace orvanel::testing {

// In the program's process, before it runs.
inline void AllowCoreDump() {
  rlimit limit{};
  if (getrlimit(RLIMIT_CORE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_CORE, &limit);
}

// The signals whose default is a core: a program's own fault, never a
// test's request to end it.
inline bool IsCrash(int signal) {
  for (const int crash : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
    if (signal == crash) return true;
  }
  return false;
}

namespace crash_report_detail {

inline std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Where the kernel wrote the core of `pid` by `pattern`, when the pattern
// says it plainly.
inline std::optional<std::filesystem::path> CorePath(const std::string& pattern, const std::string& program,
                                                     pid_t pid) {
  std::string path;
  bool has_pid = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      path += pattern[i];
      continue;
    }
    if (++i == pattern.size()) break;
    switch (pattern[i]) {
      case '%':
        path += '%';
        break;
      case 'p':
      case 'P':
        path += std::to_string(pid);
        has_pid = true;
        break;
      case 'e':  // the process's name: the file's, cut to 15 characters
        path += std::filesystem::path(program).filename().string().substr(0, 15);
        break;
      default:
        return std::nullopt;
    }
  }
  if (!has_pid && FirstLine("/proc/sys/kernel/core_uses_pid") == "1") path.append(".").append(std::to_string(pid));
  return std::filesystem::absolute(path);
}

// gdb's backtrace of every thread, written beside the core.
inline std::optional<std::string> Backtrace(const std::string& program, const std::string& core) {
  const std::string out_path = core + ".backtrace";
  const pid_t gdb = fork();
  if (gdb < 0) return std::nullopt;
  if (gdb == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execlp("gdb", "gdb", "-batch", "-nx", "-q", "-iex", "set debuginfod enabled off", "-ex", "thread apply all bt",
           program.c_str(), core.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(gdb, &status, 0) != gdb || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    std::filesystem::remove(out_path);
    return std::nullopt;
  }
  std::ifstream in(out_path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace crash_report_detail

// Says how `program`, process `pid`, crashed and where its core and
// backtrace are kept.
inline std::string CrashReport(const std::string& program, pid_t pid, int signal, bool core_dumped) {
  namespace detail = crash_report_detail;
  const std::string crashed = program + " (process " + std::to_string(pid) + ") crashed: " + strsignal(signal);
  const std::string pattern = detail::FirstLine("/proc/sys/kernel/core_pattern");
  if (!core_dumped) return crashed + ", and left no core (ulimit -c, kernel.core_pattern '" + pattern + "')";
  if (pattern.starts_with("|")) {
    return crashed + "; the system's core handler took its core (kernel.core_pattern '" + pattern +
           "'); where that is systemd-coredump: coredumpctl gdb " + std::to_string(pid);
  }
  const std::optional<std::filesystem::path> written = detail::CorePath(pattern, program, pid);
  std::error_code error;
  if (!written || !std::filesystem::exists(*written, error)) {
    return crashed + "; its core is where kernel.core_pattern '" + pattern + "' puts it";
  }
  std::filesystem::path core = *written;
  if (!pattern.starts_with("/")) {
    std::string name = std::filesystem::path(program).filename().string();
    name.append(".").append(std::to_string(pid)).append(".core");
    const std::filesystem::path kept = std::filesystem::absolute("cores") / name;
    std::filesystem::create_directories(kept.parent_path(), error);
    std::filesystem::rename(core, kept, error);
    if (!error) core = kept;
  }
  const std::optional<std::string> backtrace = detail::Backtrace(program, core.string());
  if (!backtrace) return crashed + "; its core: " + core.string() + " (gdb " + program + " " + core.string() + ")";
  return crashed + "; its core: " + core.string() + ", and its backtrace beside it:\n" + *backtrace;
}

}  // namespace orvanel::testing
