// An open input of the stand-in: what the instrument plays goes onto the
// wire, and a thread puts it into the program's buffers at the wire's pace,
// short messages whole, SysEx as far as a buffer holds and on in the next.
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

// Three parties meet here under state: the program's calls, the instrument playing through Play,
// and Run on the port's own thread, which delivers each message and calls the program back with
// the lock released.
class InputPort : public InputWire {
 public:
  static constexpr Kind kind = InputKind;
  static constexpr UINT Done = MIM_LONGDATA;
  static constexpr UINT Closed = MIM_CLOSE;

  InputPort(std::uintptr_t handle, std::size_t number, Callback callback)
      : handle_(handle), number_(number), callback_(callback) {
    thread_ = std::thread([this] { Run(); });
  }
  // closing_ is set under the lock before the nudge, so Run sees it at its next check; the join
  // then waits for any delivery or callback already under way.
  ~InputPort() override {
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

  void Play(std::vector<std::uint8_t> message, Delivery delivery) override {  // under the lock
    to_play_.push_back({std::move(message), delivery});
    clock_.Nudge();
  }

  void Add(MIDIHDR* header) { buffers_.push_back(header); }  // under the lock
  std::string Lateness() const { return ""; }
  bool Holds() const { return !buffers_.empty(); }           // under the lock
  // start_time_ is the zero from which Timestamp counts for each message delivered after this
  // start.
  void Start() {  // under the lock
    started_ = true;
    start_time_ = Now();
    clock_.Nudge();
  }
  void Stop() { started_ = false; }  // under the lock
  std::vector<MIDIHDR*> TakeAll() {  // under the lock
    std::vector<MIDIHDR*> headers(buffers_.begin(), buffers_.end());
    buffers_.clear();
    started_ = false;
    return headers;
  }

 private:
  struct ToPlay {
    std::vector<std::uint8_t> bytes;
    Delivery delivery;
  };

  // Microseconds since Start, divided down to milliseconds: 2,500 us after Start gives 2.
  DWORD_PTR Timestamp() const { return static_cast<DWORD_PTR>((Now() - start_time_).count() / 1000); }

  void Run() {
    for (;;) {
      std::unique_lock lock(state);
      if (closing_) return;
      // A stopped or unplugged input keeps its queue, and the thread waits for the next nudge from
      // Play, Start or the destructor.
      if (!started_ || to_play_.empty() || Unplugged(InputKind, number_)) {
        lock.unlock();
        clock_.WaitForNudge();
        continue;
      }
      ToPlay message = std::move(to_play_.front());
      to_play_.pop_front();
      // Messages queue behind each other: a 3-byte message taken at 1,000 us while the line is
      // busy until 1,500 starts at 1,500 and frees the line at 1,500 + 3 × 320 = 2,460.
      const Microseconds start = std::max(Now(), line_free_);
      line_free_ = start + WireTimePerByte * message.bytes.size();
      lock.unlock();
      // A message starting with 0xF0 is SysEx and goes into the program's buffers; a LongError
      // message goes there too, so that it can end in MIM_LONGERROR.
      if (message.bytes.front() == 0xF0 || message.delivery == Delivery::LongError) {
        PlayLong(message, start);
      } else {
        PlayShort(message, start);
      }
      lock.lock();
      ++played_;
      // unplug_after counts the messages played on this input; once that count is reached, the
      // port leaves the list and whatever is still queued is dropped.
      const std::optional<std::size_t> after = TheSetup().inputs[number_ - 1].unplug_after;
      if (after && played_ == *after) {
        Unplug(InputKind, number_);
        to_play_.clear();
      }
      // Recorded only when the queue has drained, so a burst of messages gives one line with the
      // running total.
      if (to_play_.empty()) Record("played input " + std::to_string(number_) + " " + std::to_string(played_));
    }
  }

  void PlayShort(const ToPlay& message, Microseconds start) {
    // Repeats until WaitUntil reports the deadline reached; a short message arrives whole, once
    // its last byte is off the wire.
    while (!clock_.WaitUntil(line_end(start, message.bytes.size()))) {
    }
    DWORD packed = 0;
    // Up to three bytes are packed with the first byte lowest: 90 3C 7F becomes 0x007F3C90.
    for (std::size_t i = 0; i < std::min<std::size_t>(message.bytes.size(), 3); ++i) packed |= DWORD{message.bytes[i]} << (8 * i);
    callback_.Call(handle_, message.delivery == Delivery::Error ? MIM_ERROR : MIM_DATA, packed, Timestamp());
  }

  // Into the front buffer, as much as it holds, when the wire has brought
  // it; given back when full or at the message's end.
  void PlayLong(const ToPlay& message, Microseconds start) {
    const std::size_t size = message.bytes.size();
    std::size_t offset = 0;
    while (offset < size) {
      std::unique_lock lock(state);
      if (closing_ || buffers_.empty()) {
        if (!closing_) Record("lost input " + std::to_string(number_) + " " + std::to_string(size - offset));
        return;
      }
      MIDIHDR* header = buffers_.front();
      // The chunk is the smaller of what is left of the message and the buffer's free room: 10
      // bytes left with 4 bytes free gives 4, and the rest waits for the next buffer.
      const std::size_t chunk = std::min<std::size_t>(size - offset, header->dwBufferLength - header->dwBytesRecorded);
      lock.unlock();
      while (!clock_.WaitUntil(line_end(start, offset + chunk))) {
      }
      lock.lock();
      // If a reset took the header while the lock was released, the loop starts over with whatever
      // buffer is now at the front, or records the loss if none is left.
      if (buffers_.empty() || buffers_.front() != header) continue;  // reset meanwhile
      std::copy_n(message.bytes.begin() + static_cast<std::ptrdiff_t>(offset), chunk,
                  header->lpData + header->dwBytesRecorded);
      header->dwBytesRecorded += static_cast<DWORD>(chunk);
      offset += chunk;
      const bool last = offset == size;
      if (!last && header->dwBytesRecorded < header->dwBufferLength) continue;
      buffers_.pop_front();
      // The flags change under the lock and before the callback, so the program already finds the
      // header done when it is told.
      header->dwFlags = (header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
      lock.unlock();
      // MIM_LONGERROR goes only with the buffer that ends a LongError message; earlier full
      // buffers go back as MIM_LONGDATA.
      const UINT kind = last && message.delivery == Delivery::LongError ? MIM_LONGERROR : MIM_LONGDATA;
      callback_.Call(handle_, kind, reinterpret_cast<DWORD_PTR>(header), Timestamp());
    }
  }

  // When the wire has brought the first `bytes` bytes of a message begun at `start`: 4 bytes from
  // 1,000 us are in at 2,280.
  static Microseconds line_end(Microseconds start, std::size_t bytes) { return start + WireTimePerByte * bytes; }

  std::uintptr_t handle_;
  std::size_t number_;
  Callback callback_;
  std::deque<MIDIHDR*> buffers_;
  std::deque<ToPlay> to_play_;
  bool started_ = false;
  bool closing_ = false;
  std::size_t played_ = 0;
  // When the wire is free for the next message; only Run reads and writes it, under the lock.
  Microseconds line_free_{0};
  Microseconds start_time_{0};
  WireClock clock_;
  std::thread thread_;
};

}  // namespace orvanel::stand_in
