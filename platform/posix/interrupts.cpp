/*
 * Catches Ctrl-C for a scope and lets waits end on it. An Interrupts installs a handler that only
 * sets a process-wide flag, and blocks SIGINT in the calling thread. The signal is therefore taken
 * only inside ppoll in WaitForDescriptor, which then reports Interrupted. A WakeSignal is a
 * nonblocking pipe whose read end that wait polls, so another thread can end the wait with Raise.
 * Only one Interrupts may live at a time, and its destructor puts back the earlier mask and
 * action.
 */
#include "runtime/interrupts.h"

#include <cassert>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

#include "platform/posix/descriptor_wait.h"

namespace orvanel {
namespace {

// Set by the handler, read by each wait, and reset to 0 whenever an Interrupts is made.
volatile std::sig_atomic_t interrupted = 0;
bool guarded = false;

extern "C" void MarkInterrupted(int) { interrupted = 1; }

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

// A pipe: the waiting thread polls its read end.
struct WakeSignal::Native {
  int ends[2];
};

WakeSignal::WakeSignal() : native_(std::make_unique<Native>()) {
  if (pipe2(native_->ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
}

WakeSignal::~WakeSignal() {
  close(native_->ends[0]);
  close(native_->ends[1]);
}

void WakeSignal::Raise() {
  // A pipe already full wakes the reader all the same.
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(native_->ends[1], &byte, 1);
}

// Drains every byte so that the next wait sleeps until the next Raise; the read end is
// nonblocking, so the loop stops once the pipe is empty.
void WakeSignal::Clear() {
  char buffer[64];
  while (read(native_->ends[0], buffer, sizeof buffer) > 0) {
  }
}

struct Interrupts::Saved {
  sigset_t mask;
  struct sigaction action;
};

Interrupts::Interrupts() : saved_(std::make_unique<Saved>()) {
  assert(!guarded);  // the handler's flag is one for the process
  guarded = true;
  interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = MarkInterrupted;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &saved_->action);
  const sigset_t block = InterruptSet();
  pthread_sigmask(SIG_BLOCK, &block, &saved_->mask);
}

Interrupts::~Interrupts() {
  pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
  sigaction(SIGINT, &saved_->action, nullptr);
  guarded = false;
}

bool Interrupts::Interrupted() const { return interrupted != 0; }

Interrupts::Wake Interrupts::Wait(const WakeSignal* signal, std::optional<Clock::time_point> deadline) {
  return WaitForDescriptor(signal != nullptr ? signal->native().ends[0] : -1, deadline);
}

Interrupts::Wake WaitForDescriptor(int fd, std::optional<Interrupts::Clock::time_point> deadline) {
  using Clock = Interrupts::Clock;
  // SIGINT is let in only inside ppoll, which it then ends.
  sigset_t open;
  pthread_sigmask(SIG_BLOCK, nullptr, &open);
  sigdelset(&open, SIGINT);
  pollfd readable = {fd, POLLIN, 0};
  for (;;) {
    if (interrupted != 0) return Interrupts::Wake::Interrupted;
    timespec left = {};
    if (deadline) {
      const Clock::duration remaining = *deadline - Clock::now();
      if (remaining <= Clock::duration::zero()) return Interrupts::Wake::Deadline;
      // A remaining time of 1.25 s gives tv_sec 1 and tv_nsec 250000000.
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining);
      left.tv_sec = static_cast<time_t>(seconds.count());
      left.tv_nsec = static_cast<long>(std::chrono::nanoseconds(remaining - seconds).count());
    }
    // With fd -1 no descriptor is polled, so only the deadline or SIGINT ends the sleep. A timeout
    // or EINTR goes round the loop again, where the flag or deadline check returns.
    const int ready = ppoll(fd >= 0 ? &readable : nullptr, fd >= 0 ? 1 : 0, deadline ? &left : nullptr, &open);
    if (ready > 0) return Interrupts::Wake::Ready;
    // A descriptor that fails is for its reader to find out.
    if (ready < 0 && errno != EINTR && fd >= 0) return Interrupts::Wake::Ready;
  }
}

}  // namespace orvanel
