// An open output of the stand-in: the wire behind it takes one message after
// another, and a thread gives each header back to the program once the
// message's last byte has left.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "glue.h"
#include "instrument.h"
#include "wire_clock.h"

namespace orvanel::stand_in {

class OutputPort {
 public:
  static constexpr Kind kind = OutputKind;
  static constexpr UINT Done = MOM_DONE;
  static constexpr UINT Closed = MOM_CLOSE;

  OutputPort(std::uintptr_t handle, std::size_t number, Callback callback)
      : handle_(handle), number_(number), callback_(callback) {
    thread_ = std::thread([this] { Run(); });
  }
  ~OutputPort() {
    {
      const std::lock_guard lock(state);
      closing_ = true;
    }
    clock_.Nudge();
    thread_.join();
  }

  std::uintptr_t Handle() const { return handle_; }
  std::size_t Number() const { return number_; }
  const Callback& CallbackTo() const { return callback_; }

  MMRESULT Hand(MIDIHDR* header) {  // under the lock
    if (Unplugged(OutputKind, number_)) return MMSYSERR_NODRIVER;
    const std::optional<std::size_t> after = TheSetup().outputs[number_ - 1].unplug_after;
    if (after && handed_ == *after) {
      Unplug(OutputKind, number_);
      return MMSYSERR_NODRIVER;
    }
    ++handed_;
    const Microseconds now = Now();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header->lpData);
    const Microseconds done = std::max(now, wire_free_) + WireTimePerByte * header->dwBufferLength;
    wire_free_ = done;
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
    queue_.push_back({header, now, done, {bytes, bytes + header->dwBufferLength}});
    clock_.Nudge();
    return MMSYSERR_NOERROR;
  }
  std::vector<MIDIHDR*> TakeAll() {  // under the lock
    std::vector<MIDIHDR*> headers;
    for (const Pending& pending : queue_) headers.push_back(pending.header);
    queue_.clear();
    return headers;
  }
  bool Holds() const { return !queue_.empty(); }  // under the lock
  // How late the stand-in itself gave headers back, for a benchmark to
  // tell its own time from the program's.
  std::string Lateness() const {  // under the lock, for the record
    if (handed_ == 0) return "";
    return " late " + std::to_string(late_total_.count() / static_cast<long long>(handed_)) + " us on average, " +
           std::to_string(late_most_.count()) + " us at most";
  }

 private:
  struct Pending {
    MIDIHDR* header;
    Microseconds handed;
    Microseconds done;
    std::vector<std::uint8_t> bytes;
  };

  // Gives each header back once its last byte is off the wire.
  void Run() {
    for (;;) {
      std::unique_lock lock(state);
      if (closing_) return;
      if (queue_.empty()) {
        lock.unlock();
        clock_.WaitForNudge();
        continue;
      }
      const Microseconds done = queue_.front().done;
      if (Now() < done) {
        lock.unlock();
        clock_.WaitUntil(done);
        continue;
      }
      Pending pending = std::move(queue_.front());
      queue_.pop_front();
      const Microseconds late = Now() - pending.done;
      late_total_ += late;
      late_most_ = std::max(late_most_, late);
      TheInstrument().Heard(number_, pending.handed, pending.done, pending.bytes);
      pending.header->dwFlags = (pending.header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
      lock.unlock();
      callback_.Call(handle_, MOM_DONE, reinterpret_cast<DWORD_PTR>(pending.header), 0);
    }
  }

  std::uintptr_t handle_;
  std::size_t number_;
  Callback callback_;
  std::deque<Pending> queue_;
  Microseconds wire_free_{0};
  std::size_t handed_ = 0;
  Microseconds late_total_{0};
  Microseconds late_most_{0};
  bool closing_ = false;
  WireClock clock_;
  std::thread thread_;
};

}  // namespace orvanel::stand_in
