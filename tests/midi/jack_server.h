// A JACK server of a test's own: the dummy driver (no sound hardware), made
// the default for this process and the programs it starts
// (JACK_DEFAULT_SERVER), and stopped when the test ends, whether it passed or
// not. Should the test process die, the server dies with it.
//
// JACK's registry of servers (/dev/shm/jack-shm-registry) has room for 8, and
// a server that ends uncleanly (a test killed at its timeout, a crash, Ctrl-C)
// keeps its entry until a server of the same name starts. So the servers take
// their names from a small fixed set, "orvanel-test-0" to "orvanel-test-3",
// and a dead entry is taken over by the next test: at most four entries are
// ever ours. A lock file per name keeps two test processes from taking the
// same name at once; it also holds the server's process ID, so that the next
// holder ends a server that outlived its test before it starts its own.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

namespace orvanel::testing {

// One of the fixed names, held while the object lives.
class JackServerName {
 public:
  static constexpr int Count = 4;

  // The first name that no other process holds, or, with all four held, the
  // one this process is given to wait for.
  JackServerName() {
    for (int number = 0; number < Count && fd_ < 0; ++number) Take(number, LOCK_EX | LOCK_NB);
    if (fd_ < 0) Take(static_cast<int>(getpid() % Count), LOCK_EX);
    if (fd_ < 0) throw std::runtime_error("cannot lock a JACK server name in " + LockPath(0));
  }
  ~JackServerName() { close(fd_); }
  JackServerName(const JackServerName&) = delete;
  JackServerName& operator=(const JackServerName&) = delete;

  const std::string& Text() const { return text_; }
  // The log of the server of this name, kept until the name is next taken.
  std::string LogPath() const { return Base(number_) + ".log"; }

  // The server now running under the name (0: none), for the next holder.
  void Record(pid_t server) const {
    const std::string text = server > 0 ? std::to_string(server) : "";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      throw std::runtime_error("cannot write " + LockPath(number_));
    }
  }

  // A server of this name that outlived its test process (killed, it ends
  // a moment later) is ended and waited for: while it exists, JACK refuses a
  // new server of its name.
  void EndLeftoverServer() const {
    char text[32] = {};
    if (pread(fd_, text, sizeof text - 1, 0) <= 0) return;
    const pid_t leftover = static_cast<pid_t>(std::atol(text));
    if (leftover <= 0) return;
    if (Command(leftover).find("--name" + std::string(1, '\0') + text_ + '\0') != std::string::npos) {
      kill(leftover, SIGKILL);
    }
    // A server just killed is a zombie until its new parent reaps it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsJackd(leftover) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  static std::string Base(int number) {
    return (std::filesystem::temp_directory_path() /
            ("orvanel-jack-" + std::to_string(getuid()) + "-" + std::to_string(number)))
        .string();
  }
  static std::string LockPath(int number) { return Base(number) + ".lock"; }

  void Take(int number, int operation) {
    const int fd = open(LockPath(number).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (flock(fd, operation) != 0) {
      close(fd);
      return;
    }
    fd_ = fd;
    number_ = number;
    text_ = "orvanel-test-" + std::to_string(number);
  }

  static std::string Command(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Whether the process, running or a zombie, is a jackd.
  static bool IsJackd(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name;
    return in >> number >> name && name == "(jackd)";
  }

  int fd_ = -1;
  int number_ = -1;
  std::string text_;
};

class JackServer {
 public:
  static constexpr unsigned SampleRate = 48000;
  static constexpr unsigned Period = 256;  // frames: 5.3 ms, the finest time a test can see

  JackServer() {
    name_.EndLeftoverServer();
    RemoveLeftovers();
    const std::string log = name_.LogPath();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int null = open("/dev/null", O_RDONLY);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);  // it reports every late cycle
      dup2(null, STDIN_FILENO);
      dup2(out < 0 ? null : out, STDOUT_FILENO);
      dup2(out < 0 ? null : out, STDERR_FILENO);
      const std::string rate = std::to_string(SampleRate);
      const std::string period = std::to_string(Period);
      // Real-time, as JACK is meant to run, so that a busy machine does not
      // wake its cycles late; synchronous, so that a cycle waits for every
      // client instead of losing what a late one had to pass on.
      execl(ORVANEL_JACKD, ORVANEL_JACKD, "--realtime", "--sync", "--name", Name().c_str(), "-d", "dummy", "--rate",
            rate.c_str(), "--period", period.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    name_.Record(pid_);
    setenv("JACK_DEFAULT_SERVER", Name().c_str(), 1);
    if (!WaitUntilItAnswers()) {
      Stop();
      throw std::runtime_error("jackd did not start; its last words, in " + log + ":\n" + LastLines(log));
    }
  }
  ~JackServer() { Stop(); }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  const std::string& Name() const { return name_.Text(); }

  void Stop() {
    unsetenv("JACK_DEFAULT_SERVER");
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    name_.Record(0);
    RemoveLeftovers();
  }

 private:
  // A server that stops under its clients, or is killed, leaves their
  // semaphores behind, which a new server of the name would take over.
  void RemoveLeftovers() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored)) {
      if (entry.path().filename().string().find("_" + Name() + "_") != std::string::npos) {
        std::filesystem::remove(entry.path(), ignored);
      }
    }
  }

  // In a process of its own: libjack keeps what it found when the server
  // was not there yet, and a test's client would fail after it.
  bool WaitUntilItAnswers() {
    const pid_t waiter = fork();
    if (waiter < 0) return false;
    if (waiter == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(ORVANEL_JACK_WAIT, ORVANEL_JACK_WAIT, "--wait", "--timeout", "20", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    return waitpid(waiter, &status, 0) == waiter && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static std::string LastLines(const std::string& path) {
    std::ifstream in(path);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
      if (lines.size() > 20) lines.pop_front();
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  JackServerName name_;
  pid_t pid_ = -1;
};

}  // namespace orvanel::testing
