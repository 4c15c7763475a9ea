#include "runtime/interrupts.h"

#include <atomic>
#include <cassert>
#include <windows.h>

namespace orvanel {
namespace {

std::atomic<bool> interrupted{false};
HANDLE interrupt_event = nullptr;  // set by Ctrl-C while an Interrupts lives

// On the thread that Windows starts for the console's Ctrl-C: marks the
// request and wakes the waiting command, which ends the program itself.
BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  SetEvent(interrupt_event);
  return TRUE;
}

// Milliseconds from now to `deadline`, rounded up so that a wait never ends
// early; INFINITE without one.
DWORD MillisecondsTo(std::optional<Interrupts::Clock::time_point> deadline) {
  if (!deadline) return INFINITE;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Interrupts::Clock::now());
  return left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
}

}  // namespace

// A manual-reset event.
struct WakeSignal::Native {
  HANDLE event;
};

WakeSignal::WakeSignal() : native_(std::make_unique<Native>()) {
  native_->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

WakeSignal::~WakeSignal() { CloseHandle(native_->event); }

void WakeSignal::Raise() { SetEvent(native_->event); }

void WakeSignal::Clear() { ResetEvent(native_->event); }

struct Interrupts::Saved {};

Interrupts::Interrupts() : saved_(std::make_unique<Saved>()) {
  assert(interrupt_event == nullptr);  // Ctrl-C is the process's
  interrupted = false;
  interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

Interrupts::~Interrupts() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  CloseHandle(interrupt_event);
  interrupt_event = nullptr;
}

bool Interrupts::Interrupted() const { return interrupted; }

Interrupts::Wake Interrupts::Wait(const WakeSignal* signal, std::optional<Clock::time_point> deadline) {
  const HANDLE handles[] = {interrupt_event, signal != nullptr ? signal->native().event : nullptr};
  const DWORD count = signal != nullptr ? 2 : 1;
  for (;;) {
    if (interrupted) return Wake::Interrupted;
    if (deadline && Clock::now() >= *deadline) return Wake::Deadline;
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, MillisecondsTo(deadline));
    if (woke == WAIT_OBJECT_0 + 1) return Wake::Ready;
    if (woke == WAIT_FAILED) return Wake::Ready;  // for the waiter to find out
  }
}

}  // namespace orvanel
