#include "platform/posix/removal_on_signal.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace orvanel {
namespace {

constexpr std::array<int, 3> Ending = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : Ending) sigaddset(&set, number);
  return set;
}

// A name that a signal removes, in the folder open as `folder`; -1 while the
// slot holds none. Read by the handler, which may run in any thread.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<int> folder{-1};
  char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<Slot, 8> slots;

extern "C" void RemoveAndEnd(int number) {
  for (Slot& slot : slots) {
    const int folder = slot.folder.load();
    if (folder >= 0) unlinkat(folder, slot.name, 0);
  }
  struct sigaction end = {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  sigaction(number, &end, nullptr);
  // Held until the handler returns, then the default action: the end a shell
  // expects of this signal.
  raise(number);
}

// What the signals did before the first SignalRemoval, and which it took.
struct TakenOver {
  int number;
  bool taken = false;
  struct sigaction before = {};
};
std::array<TakenOver, 4> taken_over = {{{SIGINT}, {SIGTERM}, {SIGHUP}, {SIGXFSZ}}};
int alive = 0;

void (*OwnHandler(int number))(int) { return number == SIGXFSZ ? SIG_IGN : RemoveAndEnd; }

}  // namespace

SignalRemoval::SignalRemoval() {
  if (alive++ != 0) return;
  for (TakenOver& signal : taken_over) {
    sigaction(signal.number, nullptr, &signal.before);
    signal.taken = (signal.before.sa_flags & SA_SIGINFO) == 0 && signal.before.sa_handler == SIG_DFL;
    if (!signal.taken) continue;
    struct sigaction own = {};
    own.sa_handler = OwnHandler(signal.number);
    // One ending signal at a time: the others wait for the first to end it.
    own.sa_mask = EndingSet();
    sigaction(signal.number, &own, nullptr);
  }
}

SignalRemoval::~SignalRemoval() {
  if (slot_ >= 0) {
    const SignalsHeld held;
    Forget();
  }
  if (--alive != 0) return;
  for (const TakenOver& signal : taken_over) {
    if (!signal.taken) continue;
    struct sigaction now = {};
    sigaction(signal.number, nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == OwnHandler(signal.number)) {
      sigaction(signal.number, &signal.before, nullptr);
    }
  }
}

void SignalRemoval::Remember(int folder, const std::string& name) {
  if (slot_ >= 0 || name.size() > NAME_MAX) return;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].taken.exchange(true)) continue;
    std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
    slots[i].folder.store(folder);
    slot_ = static_cast<int>(i);
    return;
  }
}

void SignalRemoval::Forget() {
  if (slot_ < 0) return;
  Slot& slot = slots[static_cast<std::size_t>(slot_)];
  slot.folder.store(-1);
  slot.taken.store(false);
  slot_ = -1;
}

SignalsHeld::SignalsHeld() {
  const sigset_t ending = EndingSet();
  pthread_sigmask(SIG_BLOCK, &ending, &saved_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace orvanel
