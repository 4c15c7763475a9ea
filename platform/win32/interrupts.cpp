#include "runtime/interrupts.h"

#include <atomic>
#include <cassert>
#include <system_error>
#include <windows.h>

#include <mmsystem.h>

#include "platform/win32/system_function.h"

// Windows 10 1803 on: a timer that keeps time to well under a millisecond,
// not to the system's tick of 15.6 ms. MinGW's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace orvanel {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> guarded{false};

// Made once and never closed: Windows may run a handler on its thread a
// moment after the handler has been taken away.
HANDLE InterruptEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// On the thread that Windows starts for the console's Ctrl-C: marks the
// request and wakes the waiting command, which ends the program itself.
BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  SetEvent(InterruptEvent());
  return TRUE;
}

HANDLE NewEvent() {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEventW");
  return event;
}

// The system's tick lowered to 1 ms through winmm.dll, where no timer of high
// resolution is to be had, and raised again when the wait is over.
class FinerTick {
 public:
  FinerTick() {
    begin_ = SystemFunction<decltype(timeBeginPeriod)>(L"winmm.dll", "timeBeginPeriod");
    end_ = SystemFunction<decltype(timeEndPeriod)>(L"winmm.dll", "timeEndPeriod");
    lowered_ = begin_ != nullptr && end_ != nullptr && begin_(1) == TIMERR_NOERROR;
  }
  ~FinerTick() {
    if (lowered_) end_(1);
  }
  FinerTick(const FinerTick&) = delete;
  FinerTick& operator=(const FinerTick&) = delete;

 private:
  decltype(timeBeginPeriod)* begin_ = nullptr;
  decltype(timeEndPeriod)* end_ = nullptr;
  bool lowered_ = false;
};

}  // namespace

// A manual-reset event.
struct WakeSignal::Native {
  HANDLE event;
};

WakeSignal::WakeSignal() : native_(std::make_unique<Native>(Native{NewEvent()})) {}

WakeSignal::~WakeSignal() { CloseHandle(native_->event); }

void WakeSignal::Raise() { SetEvent(native_->event); }

void WakeSignal::Clear() { ResetEvent(native_->event); }

// A waitable timer for the deadlines, made at the first one: of high
// resolution where Windows has one, else an ordinary one with the system's
// tick lowered while this lives.
struct Interrupts::Saved {
  HANDLE timer = nullptr;
  std::unique_ptr<FinerTick> finer_tick;

  ~Saved() {
    if (timer != nullptr) CloseHandle(timer);
  }
  HANDLE Timer() {
    if (timer == nullptr) {
      timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
      if (timer == nullptr) {
        finer_tick = std::make_unique<FinerTick>();
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
      }
    }
    return timer;
  }
};

Interrupts::Interrupts() : saved_(std::make_unique<Saved>()) {
  [[maybe_unused]] const bool was_guarded = guarded.exchange(true);
  assert(!was_guarded);  // Ctrl-C is the process's
  if (InterruptEvent() == nullptr) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEventW");
  interrupted = false;
  ResetEvent(InterruptEvent());
  SetConsoleCtrlHandler(OnControl, TRUE);
}

Interrupts::~Interrupts() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  guarded = false;
}

bool Interrupts::Interrupted() const { return interrupted; }

Interrupts::Wake Interrupts::Wait(const WakeSignal* signal, std::optional<Clock::time_point> deadline) {
  HANDLE handles[3] = {InterruptEvent()};
  DWORD count = 1;
  if (signal != nullptr) handles[count++] = signal->native().event;
  const HANDLE timer = deadline ? saved_->Timer() : nullptr;
  if (timer != nullptr) handles[count++] = timer;
  for (;;) {
    if (interrupted) return Wake::Interrupted;
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) return Wake::Deadline;
    DWORD timeout = INFINITE;
    if (deadline) {
      // In 100 ns units, negative for a time from now; rounded up, so that
      // the timer never fires early.
      const auto left = std::chrono::ceil<std::chrono::duration<long long, std::ratio<1, 10'000'000>>>(*deadline - now);
      const LARGE_INTEGER due{.QuadPart = -left.count()};
      if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        timeout = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count());
      }
    }
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, timeout);
    if (signal != nullptr && woke == WAIT_OBJECT_0 + 1) return Wake::Ready;
    // A wait that fails is for the signal's owner to find out; without one,
    // the time still passes.
    if (woke == WAIT_FAILED) {
      if (signal != nullptr) return Wake::Ready;
      Sleep(1);
    }
  }
}

}  // namespace orvanel
