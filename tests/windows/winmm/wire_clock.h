// A thread of the stand-in that waits for a time to the microsecond, as a
// wire would take it, or for a nudge from another thread; never spinning.
#pragma once

#include <windows.h>

#include "record.h"

namespace orvanel::stand_in {

class WireClock {
 public:
  WireClock()
      : nudge_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        // Windows 10 1803's high-resolution timer, as Wine has it too.
        timer_(CreateWaitableTimerExW(nullptr, nullptr, 0x00000002, TIMER_ALL_ACCESS)) {
    if (timer_ == nullptr) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~WireClock() {
    CloseHandle(timer_);
    CloseHandle(nudge_);
  }
  WireClock(const WireClock&) = delete;
  WireClock& operator=(const WireClock&) = delete;

  void Nudge() { SetEvent(nudge_); }
  void WaitForNudge() { WaitForSingleObject(nudge_, INFINITE); }
  // Until `at`, or a nudge; true when `at` has come.
  bool WaitUntil(Microseconds at) {
    const Microseconds left = at - Now();
    if (left.count() <= 0) return true;
    const LARGE_INTEGER due{.QuadPart = -left.count() * 10};
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    const HANDLE handles[] = {nudge_, timer_};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    return Now() >= at;
  }

 private:
  HANDLE nudge_;
  HANDLE timer_;
};

}  // namespace orvanel::stand_in
