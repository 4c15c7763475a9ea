// orvanel-bank run as its own process, as a user runs it: its output, its exit
// code, and Ctrl-C while it runs. A run still going when its owner ends is
// killed. A run that crashes, or that a sanitizer stops, fails the test with
// what it left: the sanitizer's report, or its core and backtrace
// (support/crash_report.h).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/crash_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace orvanel::testing {

using ToolRun = ProgramRun;

// What a run has beyond what the test has: variables of its environment and
// limits of its resources.
struct RunSetup {
  std::vector<std::string> environment;             // "NAME=VALUE", over the test's own
  std::vector<std::pair<int, rlim_t>> soft_limits;  // RLIMIT_FSIZE, RLIMIT_AS, ...
};

class ToolProcess {
 public:
  // Standard input is /dev/null: no terminal to ask. The outputs go to files
  // of `folder`, or to the two files given.
  ToolProcess(const std::string& program, std::vector<std::string> arguments, const TempFolder& folder,
              const RunSetup& setup = {})
      : ToolProcess(program, std::move(arguments), OutputsIn(folder), setup) {}
  ToolProcess(const std::string& program, std::vector<std::string> arguments, std::string out_path,
              std::string err_path, const RunSetup& setup = {})
      : ToolProcess(program, std::move(arguments), Outputs{std::move(out_path), std::move(err_path)}, setup) {}
  ~ToolProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void Interrupt() const { Signal(SIGINT); }
  void Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);  // never -1 or 0: every process, or the whole group
  }
  // Standard error as far as it has been written.
  std::string ErrSoFar() const { return Text(err_path_); }

  ToolRun Wait() {
    int status = 0;
    const pid_t pid = pid_;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), Text(out_path_), Text(err_path_)};
    if (WIFSIGNALED(status) && IsCrash(WTERMSIG(status))) {
      ADD_FAILURE() << CrashReport(program_, pid, WTERMSIG(status), WCOREDUMP(status));
    }
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: "}) {
      if (run.err.find(report) == std::string::npos) continue;
      ADD_FAILURE() << program_ << " (process " << pid << "):\n" << run.err;
      break;
    }
    return run;
  }

 private:
  struct Outputs {
    std::string out_path;
    std::string err_path;
  };
  static Outputs OutputsIn(const TempFolder& folder) {
    const std::string number = std::to_string(++count_);
    return {folder / ("stdout-" + number), folder / ("stderr-" + number)};
  }

  ToolProcess(const std::string& program, std::vector<std::string> arguments, Outputs outputs, const RunSetup& setup)
      : program_(program), out_path_(std::move(outputs.out_path)), err_path_(std::move(outputs.err_path)) {
    // Made before the fork: the child only calls what is safe there.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(setup.environment);
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view name(*variable, std::strcspn(*variable, "="));
      const auto replaced = [&](const std::string& given) {
        return given.size() > name.size() && given.starts_with(name) && given[name.size()] == '=';
      };
      if (std::none_of(setup.environment.begin(), setup.environment.end(), replaced)) {
        environment.emplace_back(*variable);
      }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
      AllowCoreDump();
      dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      dup2(open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      for (const auto& [resource, soft] : setup.soft_limits) {
        rlimit limit{};
        getrlimit(resource, &limit);
        limit.rlim_cur = std::min(soft, limit.rlim_max);
        setrlimit(resource, &limit);
      }
      execve(argv[0], argv.data(), envp.data());
      dprintf(STDERR_FILENO, "cannot start %s: %s\n", argv[0], std::strerror(errno));  // for the test to say
      _exit(127);
    }
  }

  static std::string Text(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }

  static inline int count_ = 0;
  std::string program_;
  std::string out_path_;
  std::string err_path_;
  pid_t pid_;
};

}  // namespace orvanel::testing
