// Temporary files that a signal ending the process removes first. SIGINT,
// SIGTERM and SIGHUP kill a process that has no handler for them, and a
// temporary file with a name would stay behind: while a SignalRemoval lives,
// each of them that would kill removes the names it holds, then ends the
// process as the signal would have, with the exit status a shell expects.
// A file-size limit (SIGXFSZ) fails the write instead of killing, so that
// it is told as "File too large".
#pragma once

#include <csignal>
#include <string>

namespace orvanel {

class SignalRemoval {
 public:
  // Takes over only what has the default action: a handler of the program's
  // own (Ctrl-C under Interrupts) or an ignored signal (nohup) stays as it is.
  // One may live inside another.
  SignalRemoval();
  // Gives back what it took over, unless it has been taken over since.
  ~SignalRemoval();
  SignalRemoval(const SignalRemoval&) = delete;
  SignalRemoval& operator=(const SignalRemoval&) = delete;

  // The name `name` in the folder open as `folder`, removed by a signal until
  // Forget. Call under SignalsHeld, in the step that made the name, so that a
  // signal finds it either not made or known.
  void Remember(int folder, const std::string& name);
  // Call under SignalsHeld, in the step that moves or removes the name.
  void Forget();

 private:
  int slot_ = -1;
};

// The signals above wait in this thread while one lives: what it spans is one
// step to them, done or not begun.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace orvanel
